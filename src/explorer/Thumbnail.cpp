#include "explorer/Thumbnail.h"

#include "explorer/ThumbnailGeometry.h"
#include "platform/CxImage.h"
#include "platform/FileIo.h"
#include "platform/ImageResample.h"
#include "platform/JpegMarkers.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace {
constexpr std::size_t kHeadBytes = 128 * 1024; // Exif segments are at most 64 KB

// Reads up to nLimit bytes from the start of the file (0: all of it) into bytes, appending to
// what is there; false when the file cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t nLimit) {
  // Only a regular file: a FIFO named like a photo would hold a thumbnail worker for ever.
  const int fd = OpenRegularFile(path);
  if (fd < 0)
    return false;
  bool ok = true;
  while (nLimit == 0 || bytes.size() < nLimit) {
    const std::size_t at = bytes.size();
    const std::size_t chunk = nLimit == 0 ? 1 << 20 : std::min<std::size_t>(nLimit - at, 1 << 20);
    bytes.resize(at + chunk);
    const std::int64_t got = ReadFromFd(fd, bytes.data() + at, chunk, at);
    ok = got >= 0;
    bytes.resize(at + (ok ? static_cast<std::size_t>(got) : 0));
    if (!ok || static_cast<std::size_t>(got) < chunk)
      break;
  }
  ::close(fd);
  return ok;
}

bool IsJpeg(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The Exif thumbnail, turned upright and fitted, when it can stand for the picture.
bool FromExifThumbnail(const std::vector<std::uint8_t>& head, int nBox, SThumbnail& thumb) {
  const std::span<const std::uint8_t> exif = FindExifThumbnail(head);
  if (exif.empty())
    return false;
  tjhandle tj = tjInitDecompress();
  if (tj == nullptr)
    return false;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  const bool header = tjDecompressHeader3(tj, head.data(), static_cast<unsigned long>(head.size()), &width,
                                          &height, &subsampling, &colourspace) == 0;
  tjDestroy(tj);
  if (!header || width <= 0 || height <= 0 || colourspace == TJCS_CMYK || colourspace == TJCS_YCCK)
    return false;
  const int orientation = ScanJpegMarkers(head).m_nOrientation;
  const bool turned = orientation >= 5;
  const int uprightWidth = turned ? height : width, uprightHeight = turned ? width : height;

  CxImage small;
  if (!small.LoadMemory(exif))
    return false;
  std::vector<std::uint8_t> pixels = small.GetPixels();
  int tw = small.GetWidth(), th = small.GetHeight();
  OrientRgb(pixels, tw, th, orientation);
  // The same shape (letter-boxed thumbnails are not), and no enlargement.
  const double shape = static_cast<double>(tw) / th,
               wanted = static_cast<double>(uprightWidth) / uprightHeight;
  if (std::abs(shape - wanted) > 0.02 * wanted)
    return false;
  int fw = 0, fh = 0;
  ThumbnailSize(uprightWidth, uprightHeight, nBox, fw, fh);
  if (tw < fw || th < fh)
    return false;
  if (!ResampleRgb(pixels, tw, th, fw, fh, thumb.m_rgb))
    return false;
  thumb.m_nWidth = fw;
  thumb.m_nHeight = fh;
  thumb.m_details = {true, uprightWidth, uprightHeight, colourspace == TJCS_GRAY ? 8 : 24,
                     CxImage::kFormatJpeg};
  return true;
}
} // namespace

void ThumbnailSize(int nWidth, int nHeight, int nBox, int& nThumbWidth, int& nThumbHeight) {
  HalveLargePicture(nWidth, nHeight);
  const SBoxRect fit = FitIntoArea(nWidth, nHeight, {0, 0, nBox, nBox});
  nThumbWidth = std::max(1, fit.m_nRight - fit.m_nLeft);
  nThumbHeight = std::max(1, fit.m_nBottom - fit.m_nTop);
}

SThumbnail MakeThumbnail(const std::string& strPath, int nBox) {
  SThumbnail thumb;
  thumb.m_nBox = nBox;
  std::vector<std::uint8_t> bytes;
  if (nBox <= 0 || !ReadFileBytes(strPath, bytes, kHeadBytes))
    return thumb;
  if (IsJpeg(bytes) && FromExifThumbnail(bytes, nBox, thumb))
    return thumb;
  if (bytes.size() == kHeadBytes && !ReadFileBytes(strPath, bytes, 0))
    return thumb;

  // The picture's own size first, so that the scaled decode covers the box it is fitted to.
  int fw = nBox, fh = nBox;
  if (IsJpeg(bytes)) {
    tjhandle tj = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tj != nullptr &&
        tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colourspace) == 0 &&
        width > 0 && height > 0) {
      if (ScanJpegMarkers(bytes).m_nOrientation >= 5)
        std::swap(width, height);
      ThumbnailSize(width, height, nBox, fw, fh);
    }
    if (tj != nullptr)
      tjDestroy(tj);
  }
  CxImage image;
  if (!image.LoadMemory(bytes, fw, fh))
    return thumb;
  ThumbnailSize(image.GetSourceWidth(), image.GetSourceHeight(), nBox, fw, fh);
  if (!ResampleRgb(image.GetPixels(), image.GetWidth(), image.GetHeight(), fw, fh, thumb.m_rgb))
    return thumb;
  thumb.m_nWidth = fw;
  thumb.m_nHeight = fh;
  thumb.m_details = {true, image.GetSourceWidth(), image.GetSourceHeight(), image.GetBpp(), image.GetType()};
  return thumb;
}
