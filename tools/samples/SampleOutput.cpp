/*
 * Compares new bytes with those on disk, writes them to a temporary file beside the target and
 * renames it into place, and runs child programs to completion. The writer uses the reader for its
 * comparison. Writer and runner report failure by returning false after a message on stderr, while
 * the reader silently returns an empty vector.
 */
#include "SampleOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

std::vector<std::uint8_t> ReadSampleFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteSampleFileIfChanged(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  // A missing file sets error, so the comparison is skipped and the file gets written.
  if (std::filesystem::file_size(path, error) == bytes.size() && !error) {
    const std::vector<std::uint8_t> old = ReadSampleFile(path);
    if (old.size() == bytes.size() && std::equal(old.begin(), old.end(), bytes.begin()))
      return true;
  }
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    std::fprintf(stderr, "Cannot create %s: %s\n", path.parent_path().c_str(), error.message().c_str());
    return false;
  }
  // The process id keeps two generators running at once from sharing a temporary file.
  std::filesystem::path temporary = path;
  temporary += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "Cannot write %s\n", temporary.c_str());
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  // The inner scope has closed the stream by now, and the temporary file shares the target's
  // folder, so the rename replaces the target in one step.
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::fprintf(stderr, "Cannot replace %s: %s\n", path.c_str(), error.message().c_str());
    std::filesystem::remove(temporary, error);
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  return true;
}

bool RunSampleTool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number itself instead of setting errno, and argv[0] is used as a
  // path without a PATH search.
  const int started = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (started != 0) {
    std::fprintf(stderr, "Cannot run %s: %s\n", argv[0], std::strerror(started));
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR retries.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "Lost %s: %s\n", argv[0], std::strerror(errno));
      return false;
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
    return false;
  }
  return true;
}
