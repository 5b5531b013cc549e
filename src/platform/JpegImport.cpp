#include "JpegImport.h"

#include "JpegMarkers.h"

#include <cstring>
#include <turbojpeg.h>

namespace {
constexpr std::uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};

// The frame header types every JPEG reader takes: baseline, extended and progressive Huffman.
bool IsPlainFrame(std::uint8_t marker) {
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}
bool IsFrame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool EndsWithEndMarker(std::span<const std::uint8_t> jpeg) {
  std::size_t end = jpeg.size();
  while (end > 2 && jpeg[end - 1] == 0) // padding some writers leave behind the picture
    --end;
  return end >= 4 && jpeg[end - 2] == 0xFF && jpeg[end - 1] == 0xD9;
}

// Sets the orientation tag of the Exif segment to 1 where it stands.
void SetOrientationUpright(std::vector<std::uint8_t>& jpeg) {
  const std::span<const std::uint8_t> exif = FindExifSegment(jpeg);
  if (exif.size() < sizeof kExifId + 8)
    return;
  std::uint8_t* tiff = jpeg.data() + (exif.data() - jpeg.data()) + sizeof kExifId;
  const std::size_t size = exif.size() - sizeof kExifId;
  const bool big = tiff[0] == 'M';
  const auto read16 = [&](std::size_t at) -> std::uint32_t {
    return big ? (tiff[at] << 8 | tiff[at + 1]) : (tiff[at + 1] << 8 | tiff[at]);
  };
  const std::size_t ifd = read16(big ? 6 : 4) | read16(big ? 4 : 6) << 16;
  if (ifd > size || size - ifd < 2)
    return;
  const std::size_t count = read16(ifd);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + i * 12;
    if (entry > size || size - entry < 12)
      return;
    if (read16(entry) != 0x0112)
      continue;
    const std::uint32_t type = read16(entry + 2);
    std::uint8_t* value = tiff + entry + 8;
    std::memset(value, 0, 4);
    if (type == 3) // a short, first in the field
      value[big ? 1 : 0] = 1;
    else // a long
      value[big ? 3 : 0] = 1;
    return;
  }
}
} // namespace

bool ReadJpegHeader(std::span<const std::uint8_t> jpeg, std::int64_t maxPixels, CJpegHeader& header) {
  header = CJpegHeader();
  tjhandle tj = tjInitDecompress();
  if (!tj)
    return false;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  const int failed = tjDecompressHeader3(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &width,
                                         &height, &subsampling, &colourspace);
  tjDestroy(tj);
  if (failed || width <= 0 || height <= 0 || std::int64_t{width} * height > maxPixels)
    return false;
  header.m_nOrientation = ScanJpegMarkers(jpeg).m_nOrientation;
  const bool turned = header.m_nOrientation >= 5;
  header.m_nWidth = turned ? height : width;
  header.m_nHeight = turned ? width : height;

  bool plainFrame = false;
  VisitJpegSegments(jpeg, [&plainFrame](std::uint8_t marker, std::span<const std::uint8_t> body) {
    if (!IsFrame(marker))
      return true;
    plainFrame = IsPlainFrame(marker) && !body.empty() && body[0] == 8;
    return false;
  });
  header.m_bPlain =
      plainFrame && (colourspace == TJCS_YCbCr || colourspace == TJCS_GRAY) && EndsWithEndMarker(jpeg);
  return true;
}

bool TurnJpegUpright(std::span<const std::uint8_t> jpeg, int orientation, std::vector<std::uint8_t>& out) {
  static constexpr int kOperations[9] = {
      -1,          -1, TJXOP_HFLIP, TJXOP_ROT180, TJXOP_VFLIP, TJXOP_TRANSPOSE, TJXOP_ROT90, TJXOP_TRANSVERSE,
      TJXOP_ROT270};
  out.clear();
  if (orientation < 2 || orientation > 8)
    return false;
  tjhandle tj = tjInitTransform();
  if (!tj)
    return false;
  tjtransform transform{};
  transform.op = kOperations[orientation];
  transform.options = TJXOPT_PERFECT; // refused where edge blocks would be cut or left in place
  unsigned char* turned = nullptr;
  unsigned long size = 0;
  const int failed =
      tjTransform(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), 1, &turned, &size, &transform, 0);
  if (!failed)
    out.assign(turned, turned + size);
  tjFree(turned);
  tjDestroy(tj);
  if (failed)
    return false;
  SetOrientationUpright(out);
  return true;
}
