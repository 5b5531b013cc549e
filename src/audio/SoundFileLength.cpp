/*
 * Measures a sound file from its bytes, without any audio device. A RIFF/WAVE header leads to a
 * walk through the chunks, which needs only a few small reads; any other file that is not empty is
 * loaded whole and measured as MP3. A length of 0 can also mean that the file could not be
 * understood.
 */
#include "audio/SoundFileLength.h"

#include "model/SoundLength.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::uint32_t Le32(const std::uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int64_t WaveLengthMs(int fd, std::uint64_t fileSize) {
  std::uint32_t byteRate = 0;
  bool haveFormat = false;
  // The chunks start after the 12-byte RIFF header.
  std::uint64_t pos = 12;
  std::uint8_t header[16];
  while (ReadAllFromFd(fd, header, 8, pos)) {
    const std::uint32_t size = Le32(header + 4);
    const std::uint64_t body = pos + 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size < 16 || !ReadAllFromFd(fd, header, 16, body))
        return 0;
      byteRate = Le32(header + 8);
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      // The format chunk has to come before the data, because the length is the data size divided
      // by its byte rate.
      if (!haveFormat || byteRate == 0)
        return 0;
      // The chunk may claim more than the file holds, so only bytes really present count.
      const std::uint64_t bytes = std::min<std::uint64_t>(size, fileSize - std::min(fileSize, body));
      // Whole seconds and the remainder are converted apart: 132300 bytes at 88200 a second give
      // 1000 + 500 = 1500 ms.
      return static_cast<std::int64_t>(bytes / byteRate * 1000 + bytes % byteRate * 1000 / byteRate);
    }
    pos = body + size + (size & 1); // chunks are padded to an even length
  }
  return 0;
}

} // namespace

CSoundFileLength MeasureSoundFile(const std::string& path) {
  CSoundFileLength length;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return length;
  struct stat info {};
  // Directories, pipes and devices are reported as if no file existed.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return length;
  }
  length.m_bExists = true;
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  std::uint8_t head[12];
  if (fileSize >= 12 && ReadAllFromFd(fd, head, 12, 0) && std::memcmp(head, "RIFF", 4) == 0 &&
      std::memcmp(head + 8, "WAVE", 4) == 0) {
    length.m_nMs = WaveLengthMs(fd, fileSize);
    length.m_bEmptyWave = length.m_nMs == 0;
  } else if (fileSize > 0) {
    std::vector<std::uint8_t> bytes(fileSize);
    if (ReadAllFromFd(fd, bytes.data(), bytes.size(), 0))
      length.m_nMs = Mp3LengthMs(bytes);
  }
  ::close(fd);
  return length;
}
