#include "JpegImport.h"

#include "ColourProfile.h"
#include "ImageResample.h"
#include "JpegMarkers.h"

#include <algorithm>
#include <cstring>
#include <turbojpeg.h>

namespace {
constexpr std::uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
// What a turn through the planes encodes at: the imaging layer's default quality.
constexpr int kPlanesTurnQuality = 75;

// The frame header types every JPEG reader takes: baseline, extended and progressive Huffman.
bool IsPlainFrame(std::uint8_t marker) {
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}
bool IsFrame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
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
// The packed plane (width x height) grown to paddedWidth x paddedHeight by repeating its last
// column and its last row.
void PadPlane(std::vector<std::uint8_t>& plane, int width, int height, int paddedWidth, int paddedHeight) {
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(paddedWidth) *
                                   static_cast<std::size_t>(paddedHeight));
  for (int y = 0; y < paddedHeight; ++y) {
    const std::uint8_t* from = plane.data() + static_cast<std::size_t>(std::min(y, height - 1)) * width;
    std::uint8_t* to = padded.data() + static_cast<std::size_t>(y) * paddedWidth;
    std::memcpy(to, from, static_cast<std::size_t>(width));
    std::memset(to + width, from[width - 1], static_cast<std::size_t>(paddedWidth - width));
  }
  plane = std::move(padded);
}

// Decodes the JPEG to its colour planes as stored (no colour conversion, the colour planes at
// their own resolution), turns each plane and encodes the planes again: no resampling of the
// colour, and the sampling turned with the picture (4:2:2 becomes 4:4:0 and back). False for a
// picture with a colour profile (its colours must be turned to sRGB on the way, which a
// decode does) or a sampling this cannot carry across.
bool TurnPlanes(std::span<const std::uint8_t> jpeg, int orientation, int quality,
                std::vector<std::uint8_t>& out) {
  if (!ReadJpegIccProfile(jpeg).empty())
    return false;
  tjhandle tj = tjInitDecompress();
  if (!tj)
    return false;
  const auto size = static_cast<unsigned long>(jpeg.size());
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  bool ok = tjDecompressHeader3(tj, jpeg.data(), size, &width, &height, &subsampling, &colourspace) == 0 &&
            (colourspace == TJCS_YCbCr || colourspace == TJCS_GRAY);
  int turnedSampling = subsampling;
  if (orientation >= 5 && subsampling == TJSAMP_422)
    turnedSampling = TJSAMP_440;
  else if (orientation >= 5 && subsampling == TJSAMP_440)
    turnedSampling = TJSAMP_422;
  else if (subsampling != TJSAMP_444 && subsampling != TJSAMP_420 && subsampling != TJSAMP_GRAY &&
           subsampling != TJSAMP_422 && subsampling != TJSAMP_440)
    ok = false;
  const int planes = subsampling == TJSAMP_GRAY ? 1 : 3;
  std::vector<std::uint8_t> stored[3];
  unsigned char* storedPlanes[3] = {};
  int strides[3] = {};
  int planeWidths[3] = {}, planeHeights[3] = {};
  for (int i = 0; ok && i < planes; ++i) {
    planeWidths[i] = tjPlaneWidth(i, width, subsampling);
    planeHeights[i] = tjPlaneHeight(i, height, subsampling);
    ok = planeWidths[i] > 0 && planeHeights[i] > 0;
    if (ok) {
      stored[i].resize(static_cast<std::size_t>(planeWidths[i]) * static_cast<std::size_t>(planeHeights[i]));
      storedPlanes[i] = stored[i].data();
      strides[i] = planeWidths[i];
    }
  }
  if (ok && tjDecompressToYUVPlanes(tj, jpeg.data(), size, storedPlanes, width, strides, height, 0) != 0) {
    // Warnings about recoverable damage are fine; a picture cut short is not.
    ok = tjGetErrorCode(tj) == TJERR_WARNING && !std::strstr(tjGetErrorStr2(tj), "Premature end");
  }
  tjDestroy(tj);
  if (!ok)
    return false;

  std::vector<std::uint8_t> turned[3];
  const unsigned char* turnedPlanes[3] = {};
  int turnedStrides[3] = {};
  const bool swap = orientation >= 5;
  const int turnedPictureWidth = swap ? height : width, turnedPictureHeight = swap ? width : height;
  for (int i = 0; i < planes; ++i) {
    // The brightness plane is padded to whole colour samples past the picture's edge: only the
    // picture itself is turned (so a mirror does not bring the padding in at the other edge),
    // and the turned plane padded again by repeating its last column and row.
    const int sourceWidth = i == 0 ? width : planeWidths[i], sourceHeight = i == 0 ? height : planeHeights[i];
    int turnedWidth = 0, turnedHeight = 0;
    OrientPlane(stored[i].data(), sourceWidth, sourceHeight, strides[i], orientation, turned[i], turnedWidth,
                turnedHeight);
    std::vector<std::uint8_t>().swap(stored[i]);
    const int paddedWidth = tjPlaneWidth(i, turnedPictureWidth, turnedSampling);
    const int paddedHeight = tjPlaneHeight(i, turnedPictureHeight, turnedSampling);
    if (paddedWidth < turnedWidth || paddedHeight < turnedHeight)
      return false;
    if (paddedWidth != turnedWidth || paddedHeight != turnedHeight)
      PadPlane(turned[i], turnedWidth, turnedHeight, paddedWidth, paddedHeight);
    turnedPlanes[i] = turned[i].data();
    turnedStrides[i] = paddedWidth;
  }
  tjhandle encoder = tjInitCompress();
  if (!encoder)
    return false;
  unsigned char* encoded = nullptr;
  unsigned long encodedSize = 0;
  ok =
      tjCompressFromYUVPlanes(encoder, turnedPlanes, swap ? height : width, turnedStrides,
                              swap ? width : height, turnedSampling, &encoded, &encodedSize, quality, 0) == 0;
  if (ok)
    out.assign(encoded, encoded + encodedSize);
  tjFree(encoded);
  tjDestroy(encoder);
  return ok;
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
  header.m_bPlainFrame = plainFrame && (colourspace == TJCS_YCbCr || colourspace == TJCS_GRAY);
  header.m_bPlain = header.m_bPlainFrame && EndsWithEndMarker(jpeg);
  return true;
}

bool EndsWithEndMarker(std::span<const std::uint8_t> jpeg) {
  std::size_t end = jpeg.size();
  while (end > 2 && jpeg[end - 1] == 0) // padding some writers leave behind the picture
    --end;
  return end >= 4 && jpeg[end - 2] == 0xFF && jpeg[end - 1] == 0xD9;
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
    return TurnJpegUpright(jpeg, orientation, kPlanesTurnQuality, out);
  SetOrientationUpright(out);
  return true;
}

bool TurnJpegUpright(std::span<const std::uint8_t> jpeg, int orientation, int quality,
                     std::vector<std::uint8_t>& out) {
  out.clear();
  if (orientation < 2 || orientation > 8)
    return false;
  if (TurnPlanes(jpeg, orientation, quality, out))
    return true;
  out.clear();
  return false;
}
