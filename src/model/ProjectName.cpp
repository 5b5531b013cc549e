/*
 * Checks project paths and rewrites them as plain strings, never touching the disk itself. The
 * checks run on the split folder and file name, and the caller's record is filled only after both
 * have passed.
 */
#include "model/ProjectName.h"

#include "model/ModelPath.h"

#include <algorithm>

EProjectPathCheck CheckProjectPath(std::string_view path, CProjectName* name) {
  const std::string folder = PathFolder(path);
  const std::string fileName = PathFileName(path);
  if (fileName.find_first_of("\\/:*?\"<>|") != std::string::npos)
    return kProjectPathInvalidName;
  if (!folder.empty() && folder.front() != '/')
    return kProjectPathNotAbsolute;

  std::string lowered = fileName;
  // Only A to Z change, so other bytes, such as those of accented letters, stay. "Trip.SDA" is
  // recorded as "trip", but "Trip.sdw" keeps its capital and its ending.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  const std::size_t legacy = lowered.find(".sda");
  if (name != nullptr) {
    name->m_strFolder = folder;
    name->m_strBareName = legacy == std::string::npos ? fileName : lowered.substr(0, legacy);
  }
  return kProjectPathValid;
}

std::string AbsoluteProjectPath(std::string_view path, std::string_view currentFolder) {
  if (path.empty() || path.front() == '/' || currentFolder.empty())
    return std::string(path);
  std::string absolute(currentFolder);
  while (!path.empty()) {
    const std::size_t slash = std::min(path.find('/'), path.size());
    const std::string_view step = path.substr(0, slash);
    // The last step has no slash after it, so the cut is limited to what is left.
    path.remove_prefix(std::min(slash + 1, path.size()));
    if (step.empty() || step == ".")
      continue;
    if (absolute.empty() || absolute.back() != '/')
      absolute += '/';
    absolute += step;
  }
  return absolute;
}

std::string WithProjectExtension(std::string_view path) {
  std::string result(path);
  const std::string fileName = PathFileName(path);
  // A dot in a folder does not count: "/a.b/trip" becomes "/a.b/trip.sdw".
  if (!fileName.empty() && fileName.find('.') == std::string::npos)
    result += kProjectExtension;
  return result;
}
