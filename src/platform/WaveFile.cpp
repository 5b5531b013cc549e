#include "platform/WaveFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool ReadExactly(std::FILE* file, void* buffer, std::size_t size) {
  return std::fread(buffer, 1, size, file) == size;
}

} // namespace

void CWaveFile::Clear() {
  m_format = CWaveFormat{};
  m_data.clear();
  m_data.shrink_to_fit();
  m_bLoaded = false;
}

bool CWaveFile::Load(const std::string& path) {
  Clear();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file)
    return false;
  // The file's real size bounds every chunk that is read into memory.
  if (std::fseek(file.get(), 0, SEEK_END) != 0)
    return false;
  const long end = std::ftell(file.get());
  if (end < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
    return false;
  const auto fileSize = static_cast<std::uint64_t>(end);

  std::uint8_t riff[12];
  if (!ReadExactly(file.get(), riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0)
    return false;

  std::uint64_t pos = sizeof riff;
  bool haveData = false;
  for (;;) {
    std::uint8_t header[8];
    if (pos + sizeof header > fileSize || std::fseek(file.get(), static_cast<long>(pos), SEEK_SET) != 0 ||
        !ReadExactly(file.get(), header, sizeof header))
      break;
    const std::uint32_t size = Le32(header + 4);
    const std::uint64_t body = pos + sizeof header;
    // The next chunk follows this one's declared size directly; every step moves forward.
    pos = body + size;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      std::uint8_t fmt[16];
      if (!ReadExactly(file.get(), fmt, sizeof fmt)) {
        Clear();
        return false;
      }
      m_format.m_nFormatTag = Le16(fmt);
      m_format.m_nChannels = Le16(fmt + 2);
      m_format.m_nSamplesPerSec = Le32(fmt + 4);
      m_format.m_nAvgBytesPerSec = Le32(fmt + 8);
      m_format.m_nBlockAlign = Le16(fmt + 12);
      m_format.m_nBitsPerSample = Le16(fmt + 14);
      m_format.m_nExtraSize = 18;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (size > fileSize - body) {
        Clear();
        return false;
      }
      std::vector<std::uint8_t> data(size);
      if (!ReadExactly(file.get(), data.data(), data.size())) {
        Clear();
        return false;
      }
      m_data = std::move(data);
      haveData = true;
    }
  }
  m_bLoaded = haveData;
  if (!m_bLoaded)
    Clear();
  return m_bLoaded;
}
