/*
 * Walks the segments at the front of a JPEG held in memory and reads the EXIF data there: the
 * orientation and the embedded thumbnail. Both walks step from segment to segment by the length
 * field and stop at the first scan, the end marker or a length that does not fit. The Exif body
 * then goes to a TIFF reader that checks each read against the block's size. Returned spans are
 * views into the caller's bytes and last only as long as those do.
 */
#include "JpegMarkers.h"

#include <cstring>

namespace {
constexpr std::uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;

// Reads the TIFF block inside the Exif segment in its own byte order.
class CTiffReader {
public:
  explicit CTiffReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  // Call this before the other reads, which assume little-endian until then. The 42 is read in the
  // order just chosen, so "MM" followed by 2A 00 gives 0x2A00 and is refused.
  bool SetByteOrder() {
    if (m_bytes.size() < 8)
      return false;
    if (m_bytes[0] == 'I' && m_bytes[1] == 'I')
      m_bBigEndian = false;
    else if (m_bytes[0] == 'M' && m_bytes[1] == 'M')
      m_bBigEndian = true;
    else
      return false;
    std::uint32_t magic = 0;
    return Read16(2, magic) && magic == 42;
  }
  bool Read16(std::size_t at, std::uint32_t& value) const {
    // Comparing first keeps the unsigned subtraction from wrapping when an offset taken from the
    // file lies past the end.
    if (at > m_bytes.size() || m_bytes.size() - at < 2)
      return false;
    value = m_bBigEndian ? (m_bytes[at] << 8 | m_bytes[at + 1]) : (m_bytes[at + 1] << 8 | m_bytes[at]);
    return true;
  }
  bool Read32(std::size_t at, std::uint32_t& value) const {
    std::uint32_t first = 0, second = 0;
    if (!Read16(at, first) || !Read16(at + 2, second))
      return false;
    value = m_bBigEndian ? (first << 16 | second) : (second << 16 | first);
    return true;
  }

private:
  std::span<const std::uint8_t> m_bytes;
  bool m_bBigEndian = false;
};
} // namespace

int ReadExifOrientation(std::span<const std::uint8_t> app1) {
  if (app1.size() < sizeof kExifId || std::memcmp(app1.data(), kExifId, sizeof kExifId) != 0)
    return 1;
  CTiffReader tiff(app1.subspan(sizeof kExifId));
  std::uint32_t ifd = 0, count = 0;
  // TIFF offsets count from the byte order letters, which is why the Exif identifier was cut off
  // above.
  if (!tiff.SetByteOrder() || !tiff.Read32(4, ifd) || !tiff.Read16(ifd, count))
    return 1;
  // Read16 refuses entries past the end, so a wrong count stops at the end of the block.
  for (std::uint32_t i = 0; i < count; ++i) {
    // Entries are 12 bytes each, behind the directory's 2-byte count: tag at 0, type at 2, value
    // at 8. With ifd = 8, entry 1 starts at 8 + 2 + 12 = 22.
    const std::size_t entry = static_cast<std::size_t>(ifd) + 2 + static_cast<std::size_t>(i) * 12;
    std::uint32_t tag = 0, type = 0, value = 0;
    if (!tiff.Read16(entry, tag) || !tiff.Read16(entry + 2, type))
      return 1;
    if (tag != kTagOrientation)
      continue;
    // A short fills the first two bytes of the 4-byte value field in either byte order. Read as a
    // long, a big-endian 6 would come out as 0x00060000.
    if (type == kTypeShort) {
      if (!tiff.Read16(entry + 8, value))
        return 1;
    } else if (type == kTypeLong) {
      if (!tiff.Read32(entry + 8, value))
        return 1;
    } else {
      return 1;
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

CJpegMarkerInfo ScanJpegMarkers(std::span<const std::uint8_t> jpeg) {
  CJpegMarkerInfo info;
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
    return info;
  bool exifSeen = false;
  std::size_t at = 2;
  while (at + 1 < jpeg.size()) {
    if (jpeg[at] != 0xFF)
      break;
    while (at + 1 < jpeg.size() && jpeg[at + 1] == 0xFF) // fill bytes
      ++at;
    if (at + 1 >= jpeg.size())
      break;
    const std::uint8_t marker = jpeg[at + 1];
    at += 2;
    if (marker == 0xD9 || marker == 0xDA) // end of picture, start of scan
      break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) // stand-alone markers
      continue;
    if (at + 2 > jpeg.size())
      break;
    // The length counts its own two bytes but not the marker: 16 means a body of 14. A length
    // below 2 would make the subtraction for the body wrap.
    const std::size_t length = static_cast<std::size_t>(jpeg[at] << 8 | jpeg[at + 1]);
    if (length < 2 || length > jpeg.size() - at)
      break;
    const std::span<const std::uint8_t> body = jpeg.subspan(at + 2, length - 2);
    // APP1 also carries other data such as XMP, so the identifier decides. The first Exif segment
    // settles the orientation, even if it only yields the default.
    if (marker == 0xE1 && !exifSeen && body.size() >= sizeof kExifId &&
        std::memcmp(body.data(), kExifId, sizeof kExifId) == 0) {
      exifSeen = true;
      info.m_nOrientation = ReadExifOrientation(body);
    } else if (marker == 0xEE && body.size() >= 5 && std::memcmp(body.data(), "Adobe", 5) == 0) {
      info.m_bInvertedCmyk = true;
    }
    at += length;
  }
  return info;
}

void VisitJpegSegments(
    std::span<const std::uint8_t> jpeg,
    const std::function<bool(std::uint8_t marker, std::span<const std::uint8_t> body)>& visit) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
    return;
  std::size_t at = 2;
  // Four bytes must remain, marker and length, so the length can be read below without another
  // check.
  while (at + 3 < jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0xD9 || marker == 0xDA)
      break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
      continue;
    const std::size_t length = static_cast<std::size_t>(jpeg[at] << 8 | jpeg[at + 1]);
    if (length < 2 || length > jpeg.size() - at)
      break;
    if (!visit(marker, jpeg.subspan(at + 2, length - 2)))
      break;
    at += length;
  }
}

std::span<const std::uint8_t> FindExifSegment(std::span<const std::uint8_t> jpeg) {
  std::span<const std::uint8_t> found;
  VisitJpegSegments(jpeg, [&found](std::uint8_t marker, std::span<const std::uint8_t> body) {
    if (marker == 0xE1 && body.size() >= sizeof kExifId &&
        std::memcmp(body.data(), kExifId, sizeof kExifId) == 0) {
      found = body;
      // Ends the walk, so a later Exif segment cannot replace this one.
      return false;
    }
    return true;
  });
  return found;
}

std::span<const std::uint8_t> FindExifThumbnail(std::span<const std::uint8_t> jpeg) {
  const std::span<const std::uint8_t> app1 = FindExifSegment(jpeg);
  if (app1.empty())
    return {};
  const std::span<const std::uint8_t> block = app1.subspan(sizeof kExifId);
  CTiffReader tiff(block);
  std::uint32_t ifd0 = 0, count0 = 0, ifd1 = 0, count1 = 0;
  // The link to the second directory follows the first one's last entry: with ifd0 = 8 and 10
  // entries it is at 8 + 2 + 120 = 130. Zero means there is no second directory.
  if (!tiff.SetByteOrder() || !tiff.Read32(4, ifd0) || !tiff.Read16(ifd0, count0) ||
      !tiff.Read32(static_cast<std::size_t>(ifd0) + 2 + static_cast<std::size_t>(count0) * 12, ifd1) ||
      ifd1 == 0 || !tiff.Read16(ifd1, count1))
    return {};
  std::uint32_t offset = 0, length = 0;
  for (std::uint32_t i = 0; i < count1; ++i) {
    const std::size_t entry = static_cast<std::size_t>(ifd1) + 2 + static_cast<std::size_t>(i) * 12;
    std::uint32_t tag = 0;
    if (!tiff.Read16(entry, tag))
      return {};
    if (tag == 0x0201 && !tiff.Read32(entry + 8, offset))
      return {};
    if (tag == 0x0202 && !tiff.Read32(entry + 8, length))
      return {};
  }
  // A missing length tag leaves 0 and ends here. A missing offset tag leaves 0 too, which points
  // at the byte order letters and fails the SOI test below.
  if (length < 4 || offset > block.size() || block.size() - offset < length)
    return {};
  const std::span<const std::uint8_t> thumbnail = block.subspan(offset, length);
  if (thumbnail[0] != 0xFF || thumbnail[1] != 0xD8)
    return {};
  return thumbnail;
}
