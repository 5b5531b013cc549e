#pragma once

#include "video/VideoOptions.h"

#include <span>
#include <string>
#include <string_view>

// What the Export Video dialog offers and what the person chose there, and the checks of a
// choice before a video is made of it.

// A size the dialog offers, with its text in the list.
struct CVideoSizeChoice {
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::string_view m_strText;
};
// A quality the dialog offers, with its text in the list.
struct CVideoQualityChoice {
  EVideoQuality m_eQuality = EVideoQuality::kNormal;
  std::string_view m_strText;
};

// The lists of the dialog, in their order, and the entries chosen when it opens.
std::span<const CVideoSizeChoice> VideoSizeChoices();
std::span<const int> VideoFrameRateChoices();
std::span<const CVideoQualityChoice> VideoQualityChoices();
inline constexpr int kDefaultVideoSize = 0;      // 1280 x 720
inline constexpr int kDefaultVideoFrameRate = 1; // 30 frames a second
inline constexpr int kDefaultVideoQuality = 1;   // Normal

// The dialog's fields: the file as typed, and the entries chosen in the three lists.
struct CVideoExportChoices {
  std::string m_strFile;
  int m_nSize = kDefaultVideoSize;
  int m_nFrameRate = kDefaultVideoFrameRate;
  int m_nQuality = kDefaultVideoQuality;
};

// Where the album is: what the proposed video's place and name are made from.
struct CAlbumPlace {
  std::string m_strAlbumName;     // as step 1 holds it: a bare name or a full path, maybe ""
  std::string m_strProjectFile;   // the file the album is kept in ("" before its first save)
  std::string m_strWorkingFolder; // the settings' working folder (maybe "")
  std::string m_strHomeFolder;    // the person's home folder
};

// The folder a video of the album goes to by default: the project file's folder, else the
// folder of an album name given as a full path, else the working folder, else the home folder.
std::string AlbumFolder(const CAlbumPlace& place);
// The file proposed when the dialog opens: the album's name (the project file's name without
// its extension when the album has none) with ".mp4", in the album's folder.
std::string DefaultVideoFile(const CAlbumPlace& place);

// The filter of the Browse picker: MP4 first, then WebM.
inline constexpr std::string_view kVideoFileFilter = "MP4 video (*.mp4);;WebM video (*.webm)";

// The outcome of the checks of the dialog's fields.
struct CVideoExportCheck {
  bool m_bValid = false;
  std::string m_strError;   // what is wrong, as the person is told (when not valid)
  std::string m_strFile;    // the file to write: absolute, with its extension (when valid)
  CVideoOptions m_options;  // the size, frame rate and quality chosen (when valid)
  bool m_bReplaces = false; // a file of that name is there already (when valid)
};

// Checks the fields: the file name given (taken in folder when it is not absolute, ".mp4"
// added when it has no extension), an .mp4 or .webm ending, a folder that is there, no folder
// of that name, and a size, frame rate and quality from the lists.
CVideoExportCheck CheckVideoExport(const CVideoExportChoices& choices, std::string_view folder);
