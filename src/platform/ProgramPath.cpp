/*
 * Locates the data folder by trying the environment, the installed layout and the path compiled
 * in, in that order. The search runs anew on each call.
 */
#include "ProgramPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ProgramPath() {
  if (const char* env = std::getenv("SLIDEWRIGHT_DATA"); env && *env) {
    std::string path = env;
    while (path.size() > 1 && path.back() == '/')
      path.pop_back();
    return path;
  }
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    // Two steps up from the executable: /usr/bin/slidewright leads to /usr/share/slidewright.
    const fs::path installed = exe.parent_path().parent_path() / "share" / "slidewright";
    if (fs::is_directory(installed, error))
      return installed.string();
  }
  return SLIDEWRIGHT_SOURCE_DATA_DIR;
}

std::string ProgramDataFile(const std::string& relative) {
  return ProgramPath() + "/" + relative;
}
