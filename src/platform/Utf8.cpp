/*
 * Turns UTF-8 bytes into code points, reading byte by byte as Windows-1252 wherever the UTF-8 is
 * broken. DecodeUtf8 and IsWellFormedUtf8 both walk the text with DecodeSequence, so they agree on
 * what is well formed; where the first falls back to DecodeWindows1252, the second returns false.
 */
#include "Utf8.h"

namespace {
// Windows-1252 bytes 0x80..0x9F; zero marks the unassigned ones.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Length and code point of the well-formed sequence at text[pos], or 0 when there is none.
std::size_t DecodeSequence(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length;
  char32_t value;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    minimum = 0x10000;
  } else {
    return 0; // ASCII is handled by the caller; C0, C1 and F5..FF never start a sequence
  }
  // The E9 that ends an old "café" asks for three bytes with one left, so it fails here and is
  // read as Windows-1252.
  if (text.size() - pos < length)
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(byte))
      return 0;
    value = (value << 6) | (byte & 0x3Fu);
  }
  // The minimum rejects overlong forms: E0 80 80 has the right shape but gives 0, below 0x800.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  cp = value;
  return length;
}
} // namespace

char32_t DecodeWindows1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] != 0)
    return kCp1252High[byte - 0x80];
  return byte;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Enough for any text, as each code point uses up at least one byte.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out.push_back(byte);
      ++pos;
      continue;
    }
    char32_t cp = 0;
    if (const std::size_t length = DecodeSequence(text, pos, cp)) {
      out.push_back(cp);
      pos += length;
    } else {
      out.push_back(DecodeWindows1252(byte));
      // Moves on by one byte only, so a good sequence right after a bad byte is still found.
      ++pos;
    }
  }
  return out;
}

bool IsWellFormedUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    if (static_cast<unsigned char>(text[pos]) < 0x80)
      ++pos;
    else if (const std::size_t length = DecodeSequence(text, pos, cp))
      pos += length;
    else
      return false;
  }
  return true;
}
