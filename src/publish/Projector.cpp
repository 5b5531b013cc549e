/*
 * Makes a projector beside a movie in the album's folder. FindPlayerProgram chooses the player;
 * its path goes to CreateProjector, which names the file with ProjectorPath, has WriteProjectorTo
 * fill it and commits it last.
 */
#include "publish/Projector.h"

#include "model/ModelPath.h"
#include "platform/RegistrySettings.h"
#include "publish/AlbumFolder.h"
#include "publish/ProjectorFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char* kPlayerName = "slidewright-player";

// The execute permission alone is not enough, as folders usually have it too.
bool IsExecutable(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// On Linux this link leads to the running program, whatever the current folder is. An empty result
// makes the caller leave out the places that depend on it.
std::string OwnFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

} // namespace

std::string ProjectorPath(const std::string& swfPath) {
  const std::size_t folderEnd = PathFolder(swfPath).size();
  const std::size_t dot = swfPath.rfind('.');
  // A dot inside the folder part is no extension: "a.b/movie" gives "a.b/movie.exe".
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
  // The order of the candidates is their priority: the first one that can be run wins.
  for (const std::string& candidate : candidates)
    if (IsExecutable(candidate))
      return candidate;
  return {};
}

bool CreateProjector(const CAlbumFolder& folder, const std::string& movieName,
                     const std::vector<std::uint8_t>& movie, const std::string& playerPath,
                     std::string& error) {
  if (playerPath.empty()) {
    error = "the player program is not installed";
    return false;
  }
  if (movie.empty()) {
    error = "the movie " + folder.Path() + "/" + movieName + " is empty";
    return false;
  }
  // Written whole under a temporary name and renamed: a failure leaves no partial projector.
  CAlbumFile file(folder, ProjectorPath(movieName));
  if (!file.IsOpen()) {
    error = "cannot create " + file.Path() + ": " + std::strerror(errno);
    return false;
  }
  if (!WriteProjectorTo(file.Fd(), playerPath, movie, file.Path(), error))
    return false;
  // Without the execute bits the copy of the player could not be started.
  if (!file.Commit(0755)) {
    error = "cannot write " + file.Path() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
