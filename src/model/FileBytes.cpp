#include "model/FileBytes.h"

#include "platform/FileIo.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
  return ReadRegularFile(path, out);
}

bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out)
    return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    // No half-written file left behind; but a device written to (/dev/full) is never removed.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      std::remove(path.c_str());
    return false;
  }
  return true;
}
