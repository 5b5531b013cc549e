/*
 * Writes bytes as lines of printable text and reads them back. Both directions share the block
 * size, header and trailer below, so a change to one of these changes what is written and what is
 * accepted.
 */
#include "publish/UploadEncoding.h"

#include <charconv>

namespace {

// A multiple of 3, so no group of three bytes straddles two lines.
constexpr std::size_t kBlock = 4095;
constexpr std::string_view kHeader = "begin 665 ";
constexpr std::string_view kTrailer = "'\nend\n";

char Digit(unsigned value) {
  return static_cast<char>(32 + (value & 63));
}

} // namespace

std::string EncodeUpload(std::string_view fileName, std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() / 3 * 4 + bytes.size() / kBlock * 8 + fileName.size() + 32);
  out.append(kHeader).append(fileName).append("\n");
  // The extra block is always written, even when empty: 5000 bytes give lines of 4095 and 905, and
  // 4095 bytes give "4095#..." and "0#".
  const std::size_t blocks = bytes.size() / kBlock + 1;
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::span<const std::uint8_t> block =
        bytes.subspan(b * kBlock, b + 1 == blocks ? bytes.size() % kBlock : kBlock);
    out.append(std::to_string(block.size())).append("#");
    for (std::size_t i = 0; i < block.size(); i += 3) {
      // Bytes beyond the block's end count as zeros; the line's count says how many are real.
      const unsigned b0 = block[i];
      const unsigned b1 = i + 1 < block.size() ? block[i + 1] : 0;
      const unsigned b2 = i + 2 < block.size() ? block[i + 2] : 0;
      // Three bytes become four 6-bit values: 67, 97, 116 give 16, 54, 5, 52, written as "0V%T".
      out += Digit(b0 >> 2);
      out += Digit(((b0 & 3) << 4) | (b1 >> 4));
      out += Digit(((b1 & 15) << 2) | (b2 >> 6));
      out += Digit(b2 & 63);
    }
    out += '\n';
  }
  out.append(kTrailer);
  return out;
}

// On false, fileName and bytes may still hold what was read before the fault.
bool DecodeUpload(std::string_view text, std::string& fileName, std::string& bytes) {
  fileName.clear();
  bytes.clear();
  if (!text.starts_with(kHeader))
    return false;
  std::size_t end = text.find('\n');
  if (end == std::string_view::npos)
    return false;
  fileName = text.substr(kHeader.size(), end - kHeader.size());
  std::size_t at = end + 1;
  for (;;) {
    if (text.substr(at) == kTrailer)
      return true;
    end = text.find('\n', at);
    // '#' may also occur among the encoded characters, but the first one on the line ends the
    // count.
    const std::size_t hash = text.find('#', at);
    if (end == std::string_view::npos || hash == std::string_view::npos || hash > end)
      return false;
    std::size_t count = 0;
    const auto [ptr, error] = std::from_chars(text.data() + at, text.data() + hash, count);
    if (error != std::errc() || ptr != text.data() + hash || count > kBlock)
      return false;
    const std::string_view chars = text.substr(hash + 1, end - hash - 1);
    // A started group takes four characters: a count of 4 needs 8.
    if (chars.size() != (count + 2) / 3 * 4)
      return false;
    for (std::size_t i = 0; i < chars.size(); i += 4) {
      unsigned v[4];
      for (int k = 0; k < 4; ++k) {
        const auto c = static_cast<unsigned char>(chars[i + static_cast<std::size_t>(k)]);
        if (c < 32 || c > 95)
          return false;
        v[k] = c - 32u;
      }
      const char group[3] = {static_cast<char>((v[0] << 2) | (v[1] >> 4)),
                             static_cast<char>(((v[1] & 15) << 4) | (v[2] >> 2)),
                             static_cast<char>(((v[2] & 3) << 6) | v[3])};
      // Drops the padding: with a count of 4, the second group adds 4 - 3 = 1 byte.
      bytes.append(group, std::min<std::size_t>(3, count - i / 4 * 3));
    }
    at = end + 1;
    if (count < kBlock) // only the last block is short
      return text.substr(at) == kTrailer;
  }
}
