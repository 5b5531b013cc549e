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
