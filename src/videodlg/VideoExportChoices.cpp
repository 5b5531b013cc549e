/*
 * Offers the sizes, frame rates and qualities of a video export, suggests a file for it, and turns
 * the user's choices into a full path and encoder options. AlbumFolder finds the folder that
 * DefaultVideoFile puts its suggestion in. CheckVideoExport takes list positions and a typed name,
 * and stops at the first problem, so the order of its tests decides which message is shown. It
 * looks at the file system but creates and changes nothing.
 */
#include "videodlg/VideoExportChoices.h"

#include "model/ModelPath.h"
#include "platform/StringTable.h"
#include "videodlg/VideoExportTexts.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace {

// A choice is a position in these lists, so reordering them changes what a kept position means. An
// entry that CheckVideoOptions refuses could be picked but not exported.
constexpr std::array<CVideoSizeChoice, 3> kSizes = {{
    {1280, 720, "1280 × 720"},
    {1920, 1080, "1920 × 1080"},
    {3840, 2160, "3840 × 2160"},
}};
constexpr std::array<int, 3> kFrameRates = {25, 30, 60};
constexpr std::array<CVideoQualityChoice, 3> kQualities = {{
    {EVideoQuality::kDraft, "Draft"},
    {EVideoQuality::kNormal, "Normal"},
    {EVideoQuality::kHigh, "High"},
}};

// The untitled album's name.
constexpr int kUntitledId = 61681;

// The last character is kept, so "/" stays the root instead of becoming empty, while "/a//"
// becomes "/a".
std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
    folder.pop_back();
  return folder;
}

// A file name without a project file's ending.
std::string WithoutProjectEnding(std::string name) {
  // At most one ending is taken off, and a name that is nothing but an ending is left whole:
  // "trip.sdw" gives "trip", ".sdw" stays.
  for (std::string_view ending : {".sdw", ".sda"})
    if (name.size() > ending.size() &&
        EqualsNoCase(std::string_view(name).substr(name.size() - ending.size()), ending))
      return name.substr(0, name.size() - ending.size());
  return name;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last + 1 - first));
}

CVideoExportCheck Refused(std::string_view message) {
  CVideoExportCheck check;
  check.m_strError = message;
  return check;
}

// Both -1 and the list's size are refused; the sign is tested before the cast to an unsigned type.
template <class T> bool InRange(int index, std::span<const T> list) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

} // namespace

std::span<const CVideoSizeChoice> VideoSizeChoices() {
  return kSizes;
}

std::span<const int> VideoFrameRateChoices() {
  return kFrameRates;
}

std::span<const CVideoQualityChoice> VideoQualityChoices() {
  return kQualities;
}

// The first source that yields a folder wins: the project file, an album name that is a full path,
// the working folder, then the home folder. The result is empty when none of them gives one.
std::string AlbumFolder(const CAlbumPlace& place) {
  if (!place.m_strProjectFile.empty() && !PathFolder(place.m_strProjectFile).empty())
    return WithoutTrailingSeparator(PathFolder(place.m_strProjectFile));
  if (!place.m_strAlbumName.empty() && place.m_strAlbumName.front() == '/' &&
      !PathFolder(place.m_strAlbumName).empty())
    return WithoutTrailingSeparator(PathFolder(place.m_strAlbumName));
  if (!place.m_strWorkingFolder.empty())
    return WithoutTrailingSeparator(place.m_strWorkingFolder);
  return WithoutTrailingSeparator(place.m_strHomeFolder);
}

std::string DefaultVideoFile(const CAlbumPlace& place) {
  // Trimmed after the ending is gone, so the space in "Trip .sdw" does not end up before ".mp4".
  std::string name = Trimmed(WithoutProjectEnding(PathFileName(place.m_strAlbumName)));
  if (name.empty())
    name = WithoutProjectEnding(PathFileName(place.m_strProjectFile));
  if (name.empty())
    name = std::string(ResourceString(kUntitledId));
  const std::string folder = AlbumFolder(place);
  // The root already ends in a slash, and without a folder the result is a bare file name.
  return (folder.empty() || folder == "/" ? folder : folder + "/") + name + ".mp4";
}

CVideoExportCheck CheckVideoExport(const CVideoExportChoices& choices, std::string_view folder) {
  std::string file = Trimmed(choices.m_strFile);
  if (file.empty())
    return Refused(kVideoNoName);
  // A name not starting with a slash is placed under folder, which must itself be a full path:
  // "clips/a.webm" in "/home/me" becomes "/home/me/clips/a.webm".
  if (file.front() != '/') {
    if (folder.empty() || folder.front() != '/')
      return Refused(kVideoNoFullPath);
    file = WithoutTrailingSeparator(std::string(folder)) + (folder == "/" ? "" : "/") + file;
  }
  // The path starts with a slash by now, so one is always found. The position stays right when an
  // ending is appended below.
  const std::size_t slash = file.rfind('/');
  const std::string name = file.substr(slash + 1);
  if (name.empty() || name == "." || name == "..")
    return Refused(kVideoNoNameAfterFolder);
  // Searched in the name alone, so a dot in a folder's name does not count as an extension.
  const std::size_t dot = name.rfind('.');
  if (dot == 0)
    return Refused(kVideoNoNameBeforeExtension);
  // "trip" becomes "trip.mp4", but "trip.v2" is refused: an ending that is there is never replaced
  // or added to.
  if (dot == std::string::npos)
    file += ".mp4";
  else if (VideoContainerOf(name) == EVideoContainer::kNone)
    return Refused(FormatText(kVideoWrongKind, {name}));
  if (!InRange(choices.m_nSize, VideoSizeChoices()))
    return Refused(kVideoNoSize);
  if (!InRange(choices.m_nFrameRate, VideoFrameRateChoices()))
    return Refused(kVideoNoFrameRate);
  if (!InRange(choices.m_nQuality, VideoQualityChoices()))
    return Refused(kVideoNoQuality);

  namespace fs = std::filesystem;
  // With an error code these calls do not throw; a folder that cannot be examined counts as
  // missing.
  std::error_code error;
  // For a file directly in the root the part before the slash is empty, so the root is named
  // outright.
  const std::string parent = slash == 0 ? std::string("/") : file.substr(0, slash);
  if (!fs::is_directory(parent, error))
    return Refused(FormatText(kVideoNoFolder, {parent}));
  // A file that does not exist is fine: its status is neither a folder nor existing. The same
  // status later tells whether a file would be replaced.
  const fs::file_status status = fs::status(file, error);
  if (fs::is_directory(status))
    return Refused(FormatText(kVideoIsFolder, {file}));

  CVideoExportCheck check;
  // The positions were tested above, which these unchecked lookups rely on.
  check.m_options.m_nWidth = VideoSizeChoices()[static_cast<std::size_t>(choices.m_nSize)].m_nWidth;
  check.m_options.m_nHeight = VideoSizeChoices()[static_cast<std::size_t>(choices.m_nSize)].m_nHeight;
  check.m_options.m_nFrameRate = VideoFrameRateChoices()[static_cast<std::size_t>(choices.m_nFrameRate)];
  check.m_options.m_eQuality = VideoQualityChoices()[static_cast<std::size_t>(choices.m_nQuality)].m_eQuality;
  std::string message;
  if (!CheckVideoOptions(file, check.m_options, message))
    return Refused(message);
  check.m_bValid = true;
  check.m_strFile = file;
  check.m_bReplaces = fs::exists(status);
  return check;
}
