#pragma once

#include "model/ModelTypes.h"
#include "model/ProjectEdit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioObject;
class CImageData;
class CSDAData;
class CSDAFrame;
class CSDAObject;
class CTextObject;

// The edit operations: the one way the program changes an open project. Each function looks
// at the project as it is and returns the edit that makes the change (apply it through the
// document or an undo stack, or with ApplyEdit); nothing changes before it is applied, and
// applying it hands back what undoes it exactly, down to the bytes of a saved file.

// The album-wide values, as one value an edit swaps in and out.
struct CAlbumSettings {
  std::string m_strAlbumName;
  std::string m_strAlbumTitle;
  std::string m_strProjectPath;
  std::string m_strImageFolder;
  std::string m_strSoundFolder;
  std::string m_strAlbumPictureFolder;
  std::int32_t m_nFrameRate = 12;
  std::int32_t m_nCanvasWidth = 460;
  std::int32_t m_nCanvasHeight = 345;
  std::int32_t m_bMultiPage = 1;
  COLORREF m_crBackground = 0xFFFFFF;
  std::int32_t m_bBgIsPicture = 0;
  std::int32_t m_bLoopMovie = 0;
  std::int32_t m_bLoopBgSound = 0; // also the background sound's own loop flag
  std::string m_strBgSoundFile;
  std::string m_strBgPictureFile;
  std::int32_t m_nBgSoundId = -1;
  std::int32_t m_nBgPictureId = -1;
  std::int32_t m_nBgPictureWidth = -1;
  std::int32_t m_nBgPictureHeight = -1;
  std::int32_t m_bControlPanel = 1;
  std::int32_t m_nPanelStyle = 0;
  std::int32_t m_bImageLink = 0;
  std::int32_t m_nImageLinkId = -1;
  std::int32_t m_bMovieLink = 0;
  std::string m_strMovieLinkUrl;
  std::string m_strMovieLinkTarget;
  std::int32_t m_bRedirect = 0;
  std::string m_strRedirectUrl;
  std::string m_strRedirectTarget;
  std::string m_strPresentationUrl; // results of the last publication and e-mail
  std::string m_strTourId;
  std::string m_strHtmlCode;
  std::string m_strRecipients;
  std::string m_strPublishStatus;

  bool operator==(const CAlbumSettings&) const = default;
};
CAlbumSettings AlbumSettingsOf(const CSDAData& data);

// A page's own values (its objects aside).
struct CPageSettings {
  double m_dDuration = 5.0;
  std::int32_t m_nSoundId = -1;
  std::string m_strSoundFile;
  std::int32_t m_bMatchSoundLength = 0;
  std::int32_t m_nFlags = 0;

  bool operator==(const CPageSettings&) const = default;
};
CPageSettings PageSettingsOf(const CSDAFrame& page);

// Applies an edit outside any undo stack (album styles, the command line); what undoes it.
std::unique_ptr<CProjectEdit> ApplyEdit(CSDAData& data, std::unique_ptr<CProjectEdit> edit);

// Several edits as one, applied in order (undone in the reverse order).
std::unique_ptr<CProjectEdit> EditList(std::vector<std::unique_ptr<CProjectEdit>> edits);

// --- album ---
// The album's settings changed by change (given the present ones).
std::unique_ptr<CProjectEdit> EditAlbum(const CSDAData& data,
                                        const std::function<void(CAlbumSettings&)>& change);
std::unique_ptr<CProjectEdit> SetCanvas(const CSDAData& data, int width, int height);
// The background music from a sound file (found in the library by file name, else read),
// looping as loop says; the former sound is released when nothing else uses it. Null when the
// file cannot be read as a sound.
std::unique_ptr<CProjectEdit> SetBackgroundMusic(const CSDAData& data, const std::string& path, bool loop);
std::unique_ptr<CProjectEdit> ClearBackgroundMusic(const CSDAData& data);
// The background picture from a file, shown at width x height pixels (-1: its own size); the
// album's background becomes the picture. Null when the file cannot be read as a picture.
std::unique_ptr<CProjectEdit> SetBackgroundPicture(const CSDAData& data, const std::string& path, int width,
                                                   int height);
// Back to the background colour; the picture is released when nothing else uses it.
std::unique_ptr<CProjectEdit> SetBackgroundColour(const CSDAData& data, COLORREF colour);

// --- pages ---
// A new empty page (or the given one) at index (clamped to 0..count).
std::unique_ptr<CProjectEdit> InsertPage(const CSDAData& data, int index,
                                         std::unique_ptr<CSDAFrame> page = nullptr);
// The page and its objects; resources nothing else uses any more are released.
std::unique_ptr<CProjectEdit> DeletePage(const CSDAData& data, int index);
std::unique_ptr<CProjectEdit> MovePage(const CSDAData& data, int from, int to);
// Copies page source onto page target as CSDAData::CopyPage does.
std::unique_ptr<CProjectEdit> CopyPage(const CSDAData& data, int source, int target, bool copyEffects,
                                       bool continueEffects);
std::unique_ptr<CProjectEdit> EditPage(const CSDAData& data, int page,
                                       const std::function<void(CPageSettings&)>& change);
std::unique_ptr<CProjectEdit> SetPageDuration(const CSDAData& data, int page, double seconds);
// The page's sound from a file (shared by file name, else read); the former one is released
// when nothing else uses it. Null when the file cannot be read.
std::unique_ptr<CProjectEdit> SetPageSound(const CSDAData& data, int page, const std::string& path);
std::unique_ptr<CProjectEdit> ClearPageSound(const CSDAData& data, int page);

// --- page objects (index 0 is in front) ---
// A picture from a file (shared by file name, else read) as a new object at index (-1: at
// the end), centred at its natural size. Null when the file cannot be read as a picture.
std::unique_ptr<CProjectEdit> AddPictureObject(const CSDAData& data, int page, const std::string& path,
                                               int index = -1);
// A text as a new object at index (-1: at the end), with a text resource shared with an equal
// one or new.
std::unique_ptr<CProjectEdit> AddTextObject(const CSDAData& data, int page, const CTextObject& text,
                                            std::unique_ptr<CSDAObject> object, int index = -1);
// An object as it is (its resource already in the libraries), e.g. pasted.
std::unique_ptr<CProjectEdit> InsertObject(const CSDAData& data, int page, int index,
                                           std::unique_ptr<CSDAObject> object);
// The object at index replaced by object; the former resource is released when unused.
std::unique_ptr<CProjectEdit> ReplaceObject(const CSDAData& data, int page, int index,
                                            std::unique_ptr<CSDAObject> object);
// Removes the object; its resource is released when nothing else uses it.
std::unique_ptr<CProjectEdit> RemoveObject(const CSDAData& data, int page, int index);
std::unique_ptr<CProjectEdit> MoveObject(const CSDAData& data, int page, int from, int to);

// --- resources ---
// Puts a picture, sound or text into its library under a new id (the edit takes the next id of
// the movie model); the id it gets is NextResourceId(data) at the time the edit is made.
int NextResourceId(const CSDAData& data);
std::unique_ptr<CProjectEdit> AddImage(const CSDAData& data, std::unique_ptr<CImageData> image);
std::unique_ptr<CProjectEdit> AddSound(const CSDAData& data, std::unique_ptr<CAudioObject> sound);
std::unique_ptr<CProjectEdit> AddText(const CSDAData& data, std::unique_ptr<CTextObject> text);
// The picture file at path for the library: the id of the picture already there under that
// file name, or else the file read now into read, for AddImage to add under the id returned
// (NextResourceId(data)); -1 when the file is no picture.
int FindOrReadPicture(const CSDAData& data, const std::string& path, std::unique_ptr<CImageData>& read);
// Takes the library's picture of that file name (compared as PathFileName and without case)
// out when, as the edit applies, nothing uses it: no page, no background, no prints link.
// Nothing changes when the picture is missing or used.
std::unique_ptr<CProjectEdit> RemoveUnusedPicture(const CSDAData& data, const std::string& fileName);
// Replaces the picture, sound or text of that id with another of the same id (a resized
// picture, a changed text); the old one comes back on undo.
std::unique_ptr<CProjectEdit> ReplaceImage(const CSDAData& data, std::unique_ptr<CImageData> image);
std::unique_ptr<CProjectEdit> ReplaceText(const CSDAData& data, std::unique_ptr<CTextObject> text);
