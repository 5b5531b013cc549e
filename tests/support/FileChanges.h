#pragma once

#include "TestBytes.h"

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Writes each piece over the file's bytes at its offset, the length unchanged, and puts the
// file's times back as they were: a change behind a program's back that only the bytes tell.
// False when the file could not be changed so.
inline bool OverwriteKeepingTimes(const std::string& path,
                                  const std::vector<std::pair<std::uint64_t, TestBytes>>& pieces) {
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0)
    return false;
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0)
    return false;
  bool ok = true;
  for (const auto& [offset, bytes] : pieces)
    ok = ok && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                   static_cast<ssize_t>(bytes.size());
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ok = ok && ::futimens(fd, times) == 0;
  ::close(fd);
  return ok;
}
