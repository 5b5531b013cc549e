/*
 * Walks the chunks of a RIFF file by absolute position, checks the format chunk as soon as it is
 * met, and keeps the bytes of the first data chunk. Load starts from a cleared object and leaves
 * through Fail on every error, so the object ends up holding either a whole sound or just an error
 * text. CheckFormat decides which formats pass, and its text becomes that error. Numbers are put
 * together byte by byte, so neither alignment nor the host's byte order matters.
 */
#include "platform/WaveFile.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint32_t kMinRate = 8000;
constexpr std::uint32_t kMaxRate = 192000;

// A unique_ptr does not call its deleter for a null pointer, so fclose gets no null here.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Low byte first: 0x10 0x00 gives 16.
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Each byte is widened before its shift; as an int, a top byte of 0x80 or more would not fit once
// shifted by 24.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Seeks before each read, so callers need not care where the last one stopped. A short read counts
// as a failure.
bool ReadAt(std::FILE* file, std::uint64_t pos, void* buffer, std::size_t size) {
  return std::fseek(file, static_cast<long>(pos), SEEK_SET) == 0 && std::fread(buffer, 1, size, file) == size;
}

// Chunk names are four printable characters ("fmt ", "LIST").
bool IsChunkName(const std::uint8_t* p) {
  for (int i = 0; i < 4; ++i)
    if (p[i] < 0x20 || p[i] > 0x7E)
      return false;
  return true;
}

// Empty when the encoder reads this format as it is meant, else why not.
std::string CheckFormat(const CWaveFormat& format) {
  const std::string bits = std::to_string(format.m_nBitsPerSample);
  if (format.m_nFormatTag != kFormatPcm)
    return "the sound is not plain PCM (format tag " + std::to_string(format.m_nFormatTag) + ")";
  if (format.m_nChannels < 1 || format.m_nChannels > 2)
    return std::to_string(format.m_nChannels) + " channels (1 or 2 are read)";
  if (format.m_nSamplesPerSec < kMinRate || format.m_nSamplesPerSec > kMaxRate)
    return "sample rate " + std::to_string(format.m_nSamplesPerSec) + " Hz (" + std::to_string(kMinRate) +
           " to " + std::to_string(kMaxRate) + " Hz are read)";
  if (format.m_nBitsPerSample != 8 && format.m_nBitsPerSample != 16 && format.m_nBitsPerSample != 24 &&
      format.m_nBitsPerSample != 32)
    return bits + " bits a sample (8, 16, 24 or 32 are read)";
  // The checks above leave whole bytes a sample, so the division is exact: 2 channels of 24 bits
  // need 2 * 24 / 8 = 6.
  if (format.m_nBlockAlign != format.m_nChannels * format.m_nBitsPerSample / 8)
    return "block align " + std::to_string(format.m_nBlockAlign) + " does not match " +
           std::to_string(format.m_nChannels) + " channels of " + bits + " bits";
  return {};
}

} // namespace

void CWaveFile::Clear() {
  m_format = CWaveFormat{};
  m_data.clear();
  m_data.shrink_to_fit();
  m_strError.clear();
  m_bLoaded = false;
}

bool CWaveFile::Fail(std::string error) {
  // Clear empties the error text too, so it has to run before the new text is stored.
  Clear();
  m_strError = std::move(error);
  return false;
}

bool CWaveFile::Load(const std::string& path) {
  Clear();
  // A FIFO or a device is refused before it is read: it could keep the reader waiting.
  const int fd = OpenRegularFile(path);
  std::unique_ptr<std::FILE, FileCloser> file(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
  if (!file) {
    // Saved first, because close may change errno.
    const int error = errno;
    // A failed fdopen leaves the descriptor open; after a successful one, closing the stream
    // closes it.
    if (fd >= 0)
      ::close(fd);
    return Fail("the file cannot be opened (" + FileErrorText(error) + ")");
  }
  // The file's real size bounds every chunk that is read into memory.
  if (std::fseek(file.get(), 0, SEEK_END) != 0)
    return Fail("the file cannot be read");
  const long end = std::ftell(file.get());
  if (end < 0)
    return Fail("the file cannot be read");
  const auto fileSize = static_cast<std::uint64_t>(end);

  std::uint8_t riff[12];
  if (!ReadAt(file.get(), 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0)
    return Fail("not a RIFF WAVE file");

  std::uint64_t pos = sizeof riff;
  bool haveFormat = false;
  for (;;) {
    std::uint8_t header[8];
    // One to seven leftover bytes end here. A position exactly at the end of the file is the
    // normal end and falls to the next test.
    if (pos < fileSize && pos + sizeof header > fileSize)
      return Fail("the file ends inside a chunk header");
    if (pos + sizeof header > fileSize || !ReadAt(file.get(), pos, header, sizeof header))
      return Fail(haveFormat ? "there is no sound data chunk" : "there is no format chunk");
    const std::uint32_t size = Le32(header + 4);
    const std::uint64_t body = pos + sizeof header;
    // The header fits, so body is at most fileSize and the subtraction cannot wrap.
    if (size > fileSize - body)
      return Fail("the \"" + std::string(reinterpret_cast<const char*>(header), 4) +
                  "\" chunk runs past the end of the file");
    if (std::memcmp(header, "fmt ", 4) == 0) {
      std::uint8_t fmt[16];
      if (size < sizeof fmt)
        return Fail("the format chunk is shorter than 16 bytes");
      if (!ReadAt(file.get(), body, fmt, sizeof fmt))
        return Fail("the file cannot be read");
      m_format.m_nFormatTag = Le16(fmt);
      m_format.m_nChannels = Le16(fmt + 2);
      m_format.m_nSamplesPerSec = Le32(fmt + 4);
      m_format.m_nAvgBytesPerSec = Le32(fmt + 8);
      m_format.m_nBlockAlign = Le16(fmt + 12);
      m_format.m_nBitsPerSample = Le16(fmt + 14);
      m_format.m_nExtraSize = 18;
      std::string problem = CheckFormat(m_format);
      if (!problem.empty())
        return Fail(std::move(problem));
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!haveFormat)
        return Fail("the sound data comes before its format chunk");
      std::vector<std::uint8_t> data(size);
      // An empty data chunk skips the read and still counts as loaded.
      if (!data.empty() && !ReadAt(file.get(), body, data.data(), data.size()))
        return Fail("the file cannot be read");
      m_data = std::move(data);
      m_bLoaded = true;
      return true;
    }
    pos = body + size;
    // A pad byte after an odd-sized chunk is skipped when a chunk name follows it.
    std::uint8_t next[5];
    // The five bytes are the pad and the next name. After a 5-byte chunk with its body at 20, pos
    // is 25: a zero there and "LIST" at 26 move it to 26, while "LIST" at 25 leaves it.
    if ((size & 1) != 0 && pos + sizeof next <= fileSize && ReadAt(file.get(), pos, next, sizeof next) &&
        next[0] == 0 && IsChunkName(next + 1))
      ++pos;
  }
}
