/*
 * Decodes a TIFF picture held in memory into rows of three-byte RGB pixels laid over white.
 * DecodeTiff wraps the bytes in a CTiffSource, and CTiffFile opens it with libtiff, which reads
 * through the procedures below and moves the source's position as it goes. Size and format are
 * checked before the pixels are read, and the result is filled in only after the last step that
 * can fail.
 */
#include "PictureDecoders.h"

#include <algorithm>
#include <cstring>
#include <tiffio.h>

namespace {
// The bytes libtiff reads through its client procedures, and where it stands.
struct CTiffSource {
  std::span<const std::uint8_t> m_bytes;
  std::uint64_t m_nAt = 0;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* source = static_cast<CTiffSource*>(handle);
  // At or past the end this returns 0, and near it fewer bytes than asked for, which tells libtiff
  // that the data is cut short.
  if (size <= 0 || source->m_nAt >= source->m_bytes.size())
    return 0;
  const std::uint64_t left = source->m_bytes.size() - source->m_nAt;
  const std::uint64_t count = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size));
  std::memcpy(buffer, source->m_bytes.data() + source->m_nAt, count);
  source->m_nAt += count;
  return static_cast<tmsize_t>(count);
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
  return 0;
}
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<CTiffSource*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR)
    base = source->m_nAt;
  else if (whence == SEEK_END)
    base = source->m_bytes.size();
  // Tested before adding, since the unsigned sum would wrap around to a small position. A position
  // past the end is accepted; ReadProc then gives nothing.
  if (offset > UINT64_MAX - base)
    return static_cast<toff_t>(-1);
  source->m_nAt = base + offset;
  return source->m_nAt;
}
int CloseProc(thandle_t) {
  return 0;
}
toff_t SizeProc(thandle_t handle) {
  return static_cast<CTiffSource*>(handle)->m_bytes.size();
}
// Zero means the bytes cannot be mapped, so libtiff uses ReadProc and SeekProc.
int MapProc(thandle_t, void**, toff_t*) {
  return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}
// Messages of libtiff go nowhere: a damaged file is reported by the result.
int Quiet(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// Owns the open file and its options.
class CTiffFile {
public:
  // If the options or the file cannot be had, m_tiff stays null and DecodeTiff reports a damaged
  // picture.
  explicit CTiffFile(CTiffSource& source) : m_options(TIFFOpenOptionsAlloc()) {
    if (!m_options)
      return;
    TIFFOpenOptionsSetErrorHandlerExtR(m_options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(m_options, Quiet, nullptr);
    // No single allocation of a damaged file's making beyond what the largest picture needs.
    TIFFOpenOptionsSetMaxSingleMemAlloc(m_options, tmsize_t{512} << 20);
    m_tiff = TIFFClientOpenExt("picture", "rm", &source, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                               MapProc, UnmapProc, m_options);
  }
  ~CTiffFile() {
    if (m_tiff)
      TIFFClose(m_tiff);
    if (m_options)
      TIFFOpenOptionsFree(m_options);
  }
  CTiffFile(const CTiffFile&) = delete;
  CTiffFile& operator=(const CTiffFile&) = delete;
  TIFF* Get() const { return m_tiff; }

private:
  TIFFOpenOptions* m_options;
  TIFF* m_tiff = nullptr;
};
} // namespace

EDecodeResult DecodeTiff(std::span<const std::uint8_t> bytes, std::int64_t maxPixels, CDecodedPicture& out) {
  // Declared before file, so it is destroyed after it: libtiff holds its address until TIFFClose.
  CTiffSource source{bytes};
  CTiffFile file(source);
  TIFF* tiff = file.Get();
  if (!tiff)
    return kDecodeDamaged;
  std::uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
      width == 0 || height == 0)
    return kDecodeDamaged;
  // Each side is tested first because the product of two full 32-bit sides can exceed a signed
  // 64-bit number. This also comes before the raster is allocated.
  if (width > maxPixels || height > maxPixels || std::int64_t{width} * height > maxPixels)
    return kDecodeTooLarge;
  char why[1024];
  if (!TIFFRGBAImageOK(tiff, why))
    return kDecodeUnsupported;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<std::uint32_t> raster(count);
  if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1))
    return kDecodeDamaged;
  out.m_pixels.resize(count * 3);
  // The samples come premultiplied by their alpha: laid over white, each gains what the alpha
  // leaves uncovered.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t pixel = raster[i];
    // A clear pixel (alpha 0, samples 0) gains 255 and turns white; black at alpha 128 becomes
    // 127. The cap at 255 matters when a sample is larger than its alpha.
    const std::uint32_t uncovered = 255 - TIFFGetA(pixel);
    std::uint8_t* to = &out.m_pixels[i * 3];
    to[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, TIFFGetR(pixel) + uncovered));
    to[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, TIFFGetG(pixel) + uncovered));
    to[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, TIFFGetB(pixel) + uncovered));
  }
  std::uint16_t samples = 1, bits = 1;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  out.m_nWidth = static_cast<int>(width);
  out.m_nHeight = static_cast<int>(height);
  // Describes the file, not the output: three samples of 8 bits give 24.
  out.m_nBpp = samples * bits;
  std::uint32_t iccSize = 0;
  const void* icc = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccSize, &icc) && icc && iccSize > 0) {
    // The profile belongs to libtiff and goes away with the file, so its bytes are copied.
    const auto* from = static_cast<const std::uint8_t*>(icc);
    out.m_icc.assign(from, from + iccSize);
  }
  return kDecodeOk;
}
