#pragma once

#include "model/FlashManager.h"
#include "model/FontStyle.h"
#include "model/ModelTypes.h"
#include "model/SDAFrame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The values of an album (see CSDAData).
struct CSDADataFields {
  std::string m_strSoundFolder;
  std::vector<std::uint8_t> m_strBgSoundData;   // background sound bytes of older project files
  std::vector<std::uint8_t> m_strBgPictureData; // background picture bytes of older project files
  std::vector<std::unique_ptr<CSDAFrame>> m_pages;
  std::int32_t m_nFrameRate = 12;
  std::int32_t m_nCanvasWidth = 460; // pixels
  std::int32_t m_nCanvasHeight = 345;
  std::string m_strAlbumName;
  std::int32_t m_bMultiPage = 1;
  COLORREF m_crBackground = 0xFFFFFF;
  std::int32_t m_bBgIsPicture = 0;
  std::string m_strPresentationUrl; // results of the last publication and e-mail
  std::string m_strTourId;
  std::string m_strHtmlCode;
  std::string m_strRecipients;
  std::string m_strPublishStatus;
  std::string m_strProjectPath;
  std::string m_strImageFolder;
  std::string m_strAlbumTitle;
  std::string m_strAlbumPictureFolder;
  std::int32_t m_bLoopMovie = 0;
  std::int32_t m_bLoopBgSound = 0;
  std::string m_strBgSoundFile;
  std::string m_strBgPictureFile;
  std::int32_t m_nBgSoundId = -1;
  std::int32_t m_nBgPictureId = -1;
  std::int32_t m_bControlPanel = 1;
  std::int32_t m_bImageLink = 0;
  std::int32_t m_nImageLinkId = -1;
  CRgba m_rgbaPanelIcon; // refreshed from m_nPanelStyle at each generation
  CRgba m_rgbaPanelIconOver;
  CRgba m_rgbaPanelOutlineOver;
  std::int32_t m_nPanelStyle = 0; // 0 black, 1 blue, 2 silver
  std::string m_strMovieLinkUrl;
  std::string m_strMovieLinkTarget;
  std::string m_strRedirectUrl;
  std::string m_strRedirectTarget;
  std::int32_t m_bMovieLink = 0;
  std::int32_t m_bRedirect = 0;
  CFlashManager m_movie;
  std::int32_t m_nBgPictureHeight = -1; // pixels the background picture is shown at
  std::int32_t m_nBgPictureWidth = -1;
  std::vector<std::unique_ptr<CFontStyle>> m_fontStyles;
};

// The project data of one album: album-wide settings, the pages, the saved font
// configurations, the results of the last publication, and the movie model that holds the
// pictures, sounds and texts the pages refer to by id. The pages' objects know their album,
// also after it has been moved.
class CSDAData : public CSDADataFields {
public:
  CSDAData() = default;
  CSDAData(CSDAData&& other) noexcept : CSDADataFields(std::move(other)) { AdoptPages(); }
  CSDAData& operator=(CSDAData&& other) noexcept {
    CSDADataFields::operator=(std::move(other));
    AdoptPages();
    return *this;
  }

  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  // Null when the index is out of range.
  CSDAFrame* GetPage(int index) const;
  // Takes the page; returns its index (-1 for no page).
  int AddPage(std::unique_ptr<CSDAFrame> page);
  // Takes the page and puts it at index (an index beyond the end appends, one below 0 puts it
  // first); returns where it went, -1 for no page.
  int InsertPage(std::unique_ptr<CSDAFrame> page, int index);
  // Deletes the page and its objects; false when out of range.
  bool DeletePage(int index);
  // Takes the page out and hands it over; null when out of range.
  std::unique_ptr<CSDAFrame> TakePage(int index);

  int GetFrameRate() const { return m_nFrameRate; }
  const std::string& GetImageFolder() const { return m_strImageFolder; }
  void SetImageFolder(std::string folder) { m_strImageFolder = std::move(folder); }

  // Sets the background sound's loop flag here and on the sound itself.
  void SetLoopBgSound(bool loop);
  // Drops the background sound and releases its resource when nothing else uses it.
  void RemoveBgSound();
  // Whether the id (16 bits) is used by the background, a page sound or a page object.
  bool IsResourceInUse(int id) const;
  // When nothing uses the id any more, removes it from the libraries and returns true;
  // otherwise changes nothing and returns false.
  bool ReleaseResource(int id);
  // Points every page object using oldId at newId; pictures among them also take the display
  // size and file name. Page sounds stay. True when an object changed or a page sound uses oldId.
  bool ReplaceResource(int oldId, int newId, int width, int height, const std::string& fileName);
  // Copies a page into target: its flags, strings, duration and sound, and a copy of each of
  // its objects appended to target's (see CSDAObject::CopyTo). With continueEffects objects
  // that fade out are left behind. Source and target may be the same page. False when either
  // is null.
  bool CopyPage(const CSDAFrame* source, CSDAFrame* target, bool copyEffects, bool continueEffects);

  // Saved font configurations.
  void AddFontStyle(const CFontStyle& style);
  // False when out of range.
  bool RemoveFontStyleAt(int index);
  // The stored configuration equal to style (the name not compared), or null.
  CFontStyle* FindEqualFontStyle(const CFontStyle& style) const;
  // Exact, letter case counts.
  bool FontStyleNameExists(const std::string& name) const;

private:
  // Every page and object names this album as its owner.
  void AdoptPages();
};
