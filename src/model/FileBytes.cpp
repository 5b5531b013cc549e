/*
 * Forwards whole-file reads and writes to the platform file layer and hands back its success
 * result.
 */
#include "model/FileBytes.h"

#include "platform/FileIo.h"

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
  return ReadRegularFile(path, out);
}

bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}
