#include "publish/Projector.h"

#include "model/FileBytes.h"
#include "model/ModelPath.h"
#include "platform/FileIo.h"
#include "platform/RegistrySettings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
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

std::vector<std::uint8_t> ProjectorTrailer(std::uint32_t movieLength) {
  return {0x56,
          0x34,
          0x12,
          0xFA,
          static_cast<std::uint8_t>(movieLength),
          static_cast<std::uint8_t>(movieLength >> 8),
          static_cast<std::uint8_t>(movieLength >> 16),
          static_cast<std::uint8_t>(movieLength >> 24)};
}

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
  std::vector<std::uint8_t> player, movie;
  if (playerPath.empty() || !ReadFileBytes(playerPath, player) || player.empty()) {
    error = "the player program " + (playerPath.empty() ? std::string("is not installed") : playerPath + " cannot be read");
    return false;
  }
  if (!ReadFileBytes(swfPath, movie) || movie.empty()) {
    error = "the movie " + swfPath + " cannot be read";
    return false;
  }
  if (movie.size() > std::numeric_limits<std::uint32_t>::max()) {
    error = "the movie is too large for a projector";
    return false;
  }
  const std::string path = ProjectorPath(swfPath);
  CReplacingFile file(path);
  const std::vector<std::uint8_t> trailer = ProjectorTrailer(static_cast<std::uint32_t>(movie.size()));
  errno = 0;
  const bool written = file.IsOpen() && WriteAllToFd(file.Fd(), player.data(), player.size()) &&
                       WriteAllToFd(file.Fd(), movie.data(), movie.size()) &&
                       WriteAllToFd(file.Fd(), trailer.data(), trailer.size()) && file.Commit(0755);
  if (!written) {
    error = "the projector " + path + " cannot be written" + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  return true;
}
