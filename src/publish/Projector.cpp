#include "publish/Projector.h"

#include "model/FileBytes.h"
#include "model/ModelPath.h"
#include "publish/ProjectorFile.h"
#include "platform/RegistrySettings.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char* kPlayerName = "slidewright-player";

bool IsExecutable(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::string OwnFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

} // namespace

std::string ProjectorPath(const std::string& swfPath) {
  const std::size_t folderEnd = PathFolder(swfPath).size();
  const std::size_t dot = swfPath.rfind('.');
  if (dot == std::string::npos || dot < folderEnd)
    return swfPath + ".exe";
  return swfPath.substr(0, dot + 1) + "exe";
}

std::string FindPlayerProgram() {
  std::vector<std::string> candidates;
  const std::string data = CRegistrySettings().GetProgramPath();
  if (!data.empty())
    candidates.push_back(data + "/" + kPlayerName);
  const std::string own = OwnFolder();
  if (!own.empty()) {
    candidates.push_back(own + "/" + kPlayerName);
    candidates.push_back(own + "/../player/" + kPlayerName); // a program of the build tree
  }
  for (const std::string& candidate : candidates)
    if (IsExecutable(candidate))
      return candidate;
  return {};
}

bool CreateProjector(const std::string& swfPath, const std::string& playerPath, std::string& error) {
  if (playerPath.empty()) {
    error = "the player program is not installed";
    return false;
  }
  std::vector<std::uint8_t> movie;
  if (!ReadFileBytes(swfPath, movie) || movie.empty()) {
    error = "the movie " + swfPath + " cannot be read";
    return false;
  }
  return WriteProjector(playerPath, movie, ProjectorPath(swfPath), error);
}
