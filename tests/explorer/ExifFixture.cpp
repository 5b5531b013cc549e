/*
 * Splices a hand-built Exif segment into an existing JPEG. The TIFF block is assembled first,
 * because the segment's length field counts it; the segment then goes between the JPEG's first two
 * bytes and the rest. The jpeg argument must therefore hold at least two bytes.
 */
#include "ExifFixture.h"

namespace {
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
void Entry(std::vector<std::uint8_t>& out, std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
  Put16(out, tag);
  Put16(out, type);
  Put32(out, 1);
  Put32(out, value);
}
} // namespace

std::vector<std::uint8_t> WithExif(const std::vector<std::uint8_t>& jpeg, int orientation,
                                   const std::vector<std::uint8_t>& thumbnail,
                                   std::uint32_t thumbnailOffsetShift) {
  // The TIFF block, little-endian: header, IFD0 at 8 with one entry, IFD1 after it.
  std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0};
  Put32(tiff, 8);
  Put16(tiff, 1);
  Put16(tiff, 0x0112);
  Put16(tiff, 3);
  Put32(tiff, 1);
  Put16(tiff, static_cast<std::uint32_t>(orientation));
  Put16(tiff, 0);
  const std::uint32_t ifd1 = thumbnail.empty() ? 0 : 8 + 2 + 12 + 4;
  Put32(tiff, ifd1);
  if (!thumbnail.empty()) {
    // Offsets count from the start of the TIFF block: ifd1 is 26, so the thumbnail starts at 26 +
    // 2 + 24 + 4 = 56.
    const std::uint32_t data = ifd1 + 2 + 2 * 12 + 4;
    Put16(tiff, 2);
    Entry(tiff, 0x0201, 4, data + thumbnailOffsetShift);
    Entry(tiff, 0x0202, 4, static_cast<std::uint32_t>(thumbnail.size()));
    Put32(tiff, 0);
    tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());
  }
  std::vector<std::uint8_t> segment = {0xFF, 0xE1};
  // Counts its own two bytes but not the marker, must fit in 16 bits, and is written big-endian,
  // unlike the TIFF block.
  const std::size_t length = 2 + 6 + tiff.size();
  segment.push_back(static_cast<std::uint8_t>(length >> 8));
  segment.push_back(static_cast<std::uint8_t>(length));
  segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
  segment.insert(segment.end(), tiff.begin(), tiff.end());

  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}
