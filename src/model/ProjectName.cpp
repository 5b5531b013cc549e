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
    path.remove_prefix(std::min(slash + 1, path.size()));
    if (step.empty() || step == ".")
      continue;
    if (absolute.empty() || absolute.back() != '/')
      absolute += '/';
    absolute += step;
  }
  return absolute;
}

bool IsUtf8Path(std::string_view path) {
  for (std::size_t i = 0; i < path.size();) {
    const auto byte = static_cast<unsigned char>(path[i]);
    std::size_t length = 0;
    char32_t code = 0, least = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    }
    if ((byte & 0xE0) == 0xC0) {
      length = 2, code = byte & 0x1F, least = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3, code = byte & 0x0F, least = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4, code = byte & 0x07, least = 0x10000;
    } else {
      return false; // a continuation byte, or one that starts no sequence
    }
    if (path.size() - i < length)
      return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(path[i + k]);
      if ((next & 0xC0) != 0x80)
        return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false; // overlong, beyond Unicode, or a surrogate
    i += length;
  }
  return true;
}

std::string WithProjectExtension(std::string_view path) {
  std::string result(path);
  const std::string fileName = PathFileName(path);
  if (!fileName.empty() && fileName.find('.') == std::string::npos)
    result += ".sdw";
  return result;
}
