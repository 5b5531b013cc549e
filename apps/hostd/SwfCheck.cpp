/*
 * Validates the start of an uploaded movie without decoding its content. CheckSwf tests the fixed
 * eight bytes first, then lets CBitReader walk the bit-packed stage rectangle, whose length is
 * known only once it has been read, and finally finds the frame count in the bytes behind it. The
 * first failed test sets the error and ends the check.
 */
#include "SwfCheck.h"

#include <cstdint>

namespace {

// Least significant byte first: 10 02 00 00 in hexadecimal gives 528. There is no bounds check, so
// the caller must make sure four bytes are there.
std::uint32_t Le32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// Reads nBits bits, most significant first, from the rectangle that follows the header.
struct CBitReader {
  std::string_view bytes;
  std::size_t bit = 0;
  bool Read(int nBits, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < nBits; ++i, ++bit) {
      if (bit / 8 >= bytes.size())
        return false;
      value = (value << 1) | ((static_cast<unsigned char>(bytes[bit / 8]) >> (7 - bit % 8)) & 1u);
    }
    return true;
  }
  bool ReadSigned(int nBits, std::int32_t& value) {
    std::uint32_t raw = 0;
    if (!Read(nBits, raw))
      return false;
    // Extends the sign bit upwards: the five bits 11101 are 29 unsigned, and with the higher bits
    // set they become -3. A width of 0 skips this, as the shift by nBits - 1 would be undefined.
    if (nBits > 0 && nBits < 32 && (raw >> (nBits - 1)) & 1u)
      raw |= ~0u << nBits;
    value = static_cast<std::int32_t>(raw);
    return true;
  }
};

} // namespace

bool CheckSwf(std::string_view bytes, CSwfHeader& header, std::string& error) {
  // Clears results of an earlier call; after a failure the version may already be filled in.
  header = {};
  if (bytes.size() >= 3 && (bytes.substr(0, 3) == "CWS" || bytes.substr(0, 3) == "ZWS")) {
    error = "compressed movies are not accepted";
    return false;
  }
  if (bytes.size() < 8 || bytes.substr(0, 3) != "FWS") {
    error = "the upload is not a movie";
    return false;
  }
  header.m_nVersion = static_cast<unsigned char>(bytes[3]);
  if (header.m_nVersion < 1 || header.m_nVersion > 50) {
    error = "the movie's version is not known";
    return false;
  }
  if (Le32(bytes, 4) != bytes.size()) {
    error = "the movie's stated length differs from its size";
    return false;
  }
  CBitReader reader{bytes.substr(8)};
  std::uint32_t nBits = 0;
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  if (!reader.Read(5, nBits) || !reader.ReadSigned(static_cast<int>(nBits), xMin) ||
      !reader.ReadSigned(static_cast<int>(nBits), xMax) || !reader.ReadSigned(static_cast<int>(nBits), yMin) ||
      !reader.ReadSigned(static_cast<int>(nBits), yMax)) {
    error = "the movie's header is cut short";
    return false;
  }
  // The rectangle is padded to a whole byte: with 15-bit fields it takes 5 + 4 * 15 = 65 bits, so
  // 9 bytes, and the frame rate starts at offset 17.
  const std::size_t afterRect = 8 + (reader.bit + 7) / 8;
  // frame rate (2), frame count (2), then at least an end tag (2)
  if (afterRect + 6 > bytes.size()) {
    error = "the movie's header is cut short";
    return false;
  }
  // The rectangle counts twentieths of a pixel: a span of 11000 is 550 pixels. A span under 20
  // becomes 0 and is refused below.
  const std::int64_t width = (static_cast<std::int64_t>(xMax) - xMin) / 20;
  const std::int64_t height = (static_cast<std::int64_t>(yMax) - yMin) / 20;
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    error = "the movie's stage size is not sensible";
    return false;
  }
  header.m_nWidth = static_cast<int>(width);
  header.m_nHeight = static_cast<int>(height);
  header.m_nFrameCount = static_cast<unsigned char>(bytes[afterRect + 2]) |
                         static_cast<unsigned char>(bytes[afterRect + 3]) << 8;
  return true;
}
