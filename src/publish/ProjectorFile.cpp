/*
 * Writes and reads projectors: a player program, then the movie, then a trailer holding a magic
 * and the movie's length. Writing copies the player and appends what ProjectorPayload builds. Both
 * forms of ReadProjectorMovie work backwards from the end, through LocateMovie and then
 * CheckSignature, and report the outcome as a state with an error text. ReadSwfStageSize stands
 * apart: it takes a movie's version and stage size from its first bytes, inflating only as much as
 * that needs.
 */
#include "publish/ProjectorFile.h"

#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {
// Signature, version and file length come before the stage RECT.
constexpr std::size_t kSwfFixedHeader = 8;
// The longest RECT: 5 bits of field size and four fields of up to 31 bits.
constexpr std::size_t kMaxRectBytes = (5 + 4 * 31 + 7) / 8;

// F marks a plain movie and C one whose body is zlib-compressed. Three bytes are read, so callers
// check the length first.
bool HasMovieSignature(const std::uint8_t* p) {
  return (p[0] == 'F' || p[0] == 'C') && p[1] == 'W' && p[2] == 'S';
}

// Put together byte by byte, so neither the machine's byte order nor alignment matters: 10 27 00
// 00 gives 10000.
std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// Where the movie of a file of fileSize bytes with this trailer starts, or an error.
bool LocateMovie(const std::uint8_t* trailer, std::uint64_t fileSize, std::uint64_t& start,
                 std::uint32_t& length, CProjectorMovie& result) {
  // Without the magic this is simply a file with no movie appended, so no error text is set.
  if (!std::equal(trailer, trailer + 4, kProjectorMagic)) {
    result.m_eState = EProjectorMovie::None;
    return false;
  }
  length = ReadLe32(trailer + 4);
  // Callers have made sure that the file is at least as long as the trailer; otherwise this would
  // wrap around.
  const std::uint64_t room = fileSize - kProjectorTrailerSize;
  if (length < kSwfFixedHeader || length > room) {
    result.m_eState = EProjectorMovie::Damaged;
    result.m_strError = "the movie appended to this player is damaged: its recorded length (" +
                        std::to_string(length) + " bytes) does not fit the " + std::to_string(room) +
                        " bytes before the trailer";
    return false;
  }
  // The movie ends right where the trailer begins. With 5000 bytes before the trailer and a length
  // of 2000, it starts at 3000.
  start = room - length;
  return true;
}

// LocateMovie has already required at least kSwfFixedHeader bytes, so the signature can be read. A
// movie that fails is cleared, so a damaged result carries no bytes.
void CheckSignature(CProjectorMovie& result) {
  if (!HasMovieSignature(result.m_movie.data())) {
    result.m_movie.clear();
    result.m_eState = EProjectorMovie::Damaged;
    result.m_strError = "the movie appended to this player is damaged: it does not start with a "
                        "movie signature (FWS or CWS)";
    return;
  }
  result.m_eState = EProjectorMovie::Found;
}

// Reads bits from the most significant bit of each byte down, as the RECT is packed.
class CBitReader {
public:
  // Keeps only the pointer: the bytes must outlive the reader.
  CBitReader(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
  // A count of 0 succeeds with 0. On false the bits up to the end are used up and value holds just
  // a part, so callers give up then.
  bool Read(int count, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      const std::size_t byte = m_nBit / 8;
      if (byte >= m_nSize)
        return false;
      const int bit = (m_pData[byte] >> (7 - m_nBit % 8)) & 1;
      value = value << 1 | std::uint32_t(bit);
      ++m_nBit;
    }
    return true;
  }
  bool ReadSigned(int count, std::int32_t& value) {
    std::uint32_t raw = 0;
    if (!Read(count, raw))
      return false;
    // The top bit of the field is its sign: the five bits 11110 are 30 and become -2. Counts of 0
    // and 32 are left out because the shifts would be undefined for them.
    if (count > 0 && count < 32 && (raw >> (count - 1)) & 1)
      raw |= ~std::uint32_t(0) << count; // sign extension
    value = static_cast<std::int32_t>(raw);
    return true;
  }

private:
  const std::uint8_t* m_pData;
  std::size_t m_nSize;
  // Counts bits from the start of the data: bit 10 is in byte 1, at shift 5.
  std::size_t m_nBit = 0;
};

// Inflates the start of a compressed movie's body: as many bytes as the RECT can need, or
// fewer when the stream is shorter.
bool InflateStart(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  out.assign(kMaxRectBytes, 0);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    return false;
  stream.next_in = const_cast<Bytef*>(data);
  // zlib counts its input in a uInt, so a larger size is capped; the few bytes wanted lie at the
  // very start.
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(size, 0x7FFFFFFF));
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&stream, Z_SYNC_FLUSH);
  const std::size_t produced = out.size() - stream.avail_out;
  inflateEnd(&stream);
  // A longer movie usually stops with Z_OK once the output is full, a very short one with
  // Z_STREAM_END. Z_BUF_ERROR only says that no more progress was possible. What came out may
  // still hold the whole RECT, and the bit reader finds out if it does not.
  if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
    return false;
  out.resize(produced);
  return produced > 0;
}

// A pixel is 20 twips. Halves are rounded away from zero: 30 twips give 40 / 20 = 2, and -30 give
// -2.
int TwipsToPixels(std::int64_t twips) {
  return static_cast<int>((twips + (twips >= 0 ? 10 : -10)) / 20);
}
// A descriptor closed when it goes out of scope.
struct CDescriptor {
  explicit CDescriptor(int fd) : m_nFd(fd) {}
  CDescriptor(const CDescriptor&) = delete;
  CDescriptor& operator=(const CDescriptor&) = delete;
  ~CDescriptor() {
    if (m_nFd >= 0)
      ::close(m_nFd);
  }
  int m_nFd;
};
} // namespace

CProjectorMovie ReadProjectorMovie(const std::uint8_t* data, std::size_t size) {
  CProjectorMovie result;
  if (size < kProjectorTrailerSize)
    return result;
  std::uint64_t start = 0;
  std::uint32_t length = 0;
  if (!LocateMovie(data + size - kProjectorTrailerSize, size, start, length, result))
    return result;
  // The movie is copied, so the result does not depend on the caller's buffer.
  result.m_movie.assign(data + start, data + start + length);
  CheckSignature(result);
  return result;
}

CProjectorMovie ReadProjectorMovie(const std::string& path) {
  CProjectorMovie result;
  struct stat info {};
  // A FIFO or a device is refused before anything is read: it could keep the reader waiting.
  const CDescriptor in(OpenRegularFile(path, &info));
  if (in.m_nFd < 0) {
    result.m_eState = EProjectorMovie::Unreadable;
    result.m_strError = "cannot open " + path + ": " + FileErrorText(errno);
    return result;
  }
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  if (fileSize < kProjectorTrailerSize)
    return result;
  // Only the trailer is read at first, so a player without a movie is never read whole.
  std::uint8_t trailer[kProjectorTrailerSize];
  if (!ReadAllFromFd(in.m_nFd, trailer, kProjectorTrailerSize, fileSize - kProjectorTrailerSize)) {
    result.m_eState = EProjectorMovie::Unreadable;
    result.m_strError = "cannot read the end of " + path;
    return result;
  }
  std::uint64_t start = 0;
  std::uint32_t length = 0;
  if (!LocateMovie(trailer, fileSize, start, length, result))
    return result;
  // LocateMovie has held length to the size of the file, so a damaged trailer cannot ask for more
  // memory than that.
  result.m_movie.resize(length);
  if (!ReadAllFromFd(in.m_nFd, result.m_movie.data(), length, start)) {
    result.m_movie.clear();
    result.m_eState = EProjectorMovie::Unreadable;
    result.m_strError = "cannot read the movie appended to " + path;
    return result;
  }
  CheckSignature(result);
  return result;
}

std::vector<std::uint8_t> ProjectorPayload(const std::vector<std::uint8_t>& movie) {
  std::vector<std::uint8_t> payload(movie);
  payload.insert(payload.end(), kProjectorMagic, kProjectorMagic + 4);
  const auto length = static_cast<std::uint32_t>(movie.size());
  // The lowest byte goes first, as ReadLe32 expects: 10000 is written as 10 27 00 00.
  for (int shift = 0; shift < 32; shift += 8)
    payload.push_back(static_cast<std::uint8_t>(length >> shift));
  return payload;
}

// Leaves fd open and may have written a part when it fails, so callers commit their file only
// after true.
bool WriteProjectorTo(int fd, const std::string& playerPath, const std::vector<std::uint8_t>& movie,
                      const std::string& outPath, std::string& error) {
  // The trailer has 32 bits for the length; a larger movie would be recorded with a wrong one.
  if (movie.size() > 0xFFFFFFFFu) {
    error = "the movie is too large for a projector";
    return false;
  }
  const CDescriptor in(OpenRegularFile(playerPath));
  if (in.m_nFd < 0) {
    error = "cannot open " + playerPath + ": " + FileErrorText(errno);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const std::int64_t got = ReadFromFd(in.m_nFd, buffer.data(), buffer.size());
    if (got < 0) {
      error = "cannot read " + playerPath + ": " + std::strerror(errno);
      return false;
    }
    if (!WriteAllToFd(fd, buffer.data(), static_cast<std::size_t>(got))) {
      error = "cannot write " + outPath + ": " + std::strerror(errno);
      return false;
    }
    // A piece shorter than the buffer is the last: 150000 bytes come as 65536, 65536 and 18928. A
    // player of exactly 65536 bytes takes one more turn, which reads and writes nothing.
    if (static_cast<std::size_t>(got) < buffer.size())
      break;
  }

  // This must come last, as readers look for the trailer at the very end of the file.
  const std::vector<std::uint8_t> payload = ProjectorPayload(movie);
  if (!WriteAllToFd(fd, payload.data(), payload.size())) {
    error = "cannot write " + outPath + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool WriteProjector(const std::string& playerPath, const std::vector<std::uint8_t>& movie,
                    const std::string& outPath, std::string& error) {
  // Written whole beside its place and renamed there: a failure leaves no partial projector.
  CReplacingFile file(outPath);
  if (!file.IsOpen()) {
    error = "cannot create " + outPath + ": " + std::strerror(errno);
    return false;
  }
  if (!WriteProjectorTo(file.Fd(), playerPath, movie, outPath, error))
    return false;
  if (!file.Commit(0755)) {
    error = "cannot write " + outPath + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

CSwfStageSize ReadSwfStageSize(const std::uint8_t* data, std::size_t size) {
  CSwfStageSize result;
  // The size is tested first because the signature test reads three bytes. The extra byte is the
  // least that can hold the RECT's 5-bit field size.
  if (size < kSwfFixedHeader + 1 || !HasMovieSignature(data)) {
    result.m_strError = "not a movie: it does not start with FWS or CWS";
    return result;
  }
  result.m_nVersion = data[3];
  std::vector<std::uint8_t> inflated;
  const std::uint8_t* rect = data + kSwfFixedHeader;
  std::size_t rectSize = size - kSwfFixedHeader;
  // The first eight bytes are never compressed, so inflating starts after them. From here on rect
  // may point into inflated, which therefore lives as long as the function.
  if (data[0] == 'C') {
    if (!InflateStart(rect, rectSize, inflated)) {
      result.m_strError = "the compressed movie cannot be inflated";
      return result;
    }
    rect = inflated.data();
    rectSize = inflated.size();
  }
  CBitReader bits(rect, rectSize);
  std::uint32_t fieldBits = 0;
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  // The fields come as x from, x to, y from, y to, all of the same width. With 15-bit fields of 0,
  // 11000, 0 and 8000 the RECT takes 65 bits, or 9 bytes, and the stage is 550 x 400.
  if (!bits.Read(5, fieldBits) || !bits.ReadSigned(int(fieldBits), xMin) ||
      !bits.ReadSigned(int(fieldBits), xMax) || !bits.ReadSigned(int(fieldBits), yMin) ||
      !bits.ReadSigned(int(fieldBits), yMax)) {
    result.m_strError = "the movie's header is cut short";
    return result;
  }
  result.m_nWidth = TwipsToPixels(std::int64_t(xMax) - xMin);
  result.m_nHeight = TwipsToPixels(std::int64_t(yMax) - yMin);
  // This also catches a RECT whose ends are swapped and one under half a pixel: 9 twips round to
  // 0.
  if (result.m_nWidth <= 0 || result.m_nHeight <= 0) {
    result.m_strError = "the movie's stage is empty (" + std::to_string(result.m_nWidth) + "x" +
                        std::to_string(result.m_nHeight) + ")";
    return result;
  }
  result.m_bOk = true;
  return result;
}
