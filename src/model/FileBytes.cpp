#include "model/FileBytes.h"

#include "platform/FileIo.h"

#include <cstdio>
#include <fstream>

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
    std::remove(path.c_str()); // no half-written picture left behind
    return false;
  }
  return true;
}
