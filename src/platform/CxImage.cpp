/*
 * Turns the bytes of a picture file into packed 8-bit RGB pixels and turns such pixels back into a
 * JPEG. LoadFile reads the bytes and hands them to LoadMemory, which picks a decoder by the
 * leading bytes, not by the file's name. Refusals during a load go through Fail, which empties the
 * object, so a failed load leaves neither old pixels nor old sizes behind. JPEG, PNG and GIF have
 * the size in their header held against kMaxPixels before the pixels are decoded; the other
 * decoders are given that limit. Resample then replaces the pixels and the current size but leaves
 * the source size, and encoding only reads the object.
 */
#include "CxImage.h"

#include "BmpDecoder.h"
#include "ColourProfile.h"
#include "FileIo.h"
#include "ImageResample.h"
#include "JpegMarkers.h"
#include "PictureDecoders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace {
// Files larger than this are not read: no picture we accept needs more.
constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 30;

// Owns a TurboJPEG instance.
class CTurboJpeg {
public:
  // The handle may be null, which is how the tjInit calls report failure; callers test for that
  // before they use it.
  explicit CTurboJpeg(tjhandle handle) : m_handle(handle) {}
  ~CTurboJpeg() {
    if (m_handle)
      tjDestroy(m_handle);
  }
  // Not copyable, since two owners would destroy the same handle twice.
  CTurboJpeg(const CTurboJpeg&) = delete;
  CTurboJpeg& operator=(const CTurboJpeg&) = delete;
  // A tjhandle is a pointer, so this conversion serves both to pass the object to the tj functions
  // and to test it with "!".
  operator tjhandle() const { return m_handle; }

private:
  tjhandle m_handle;
};

// The size is compared first, so bytes shorter than the signature, or none, simply do not match
// and nothing is read past their end.
bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

int DetectFormat(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, {0xFF, 0xD8, 0xFF}))
    return CxImage::kFormatJpeg;
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
    return CxImage::kFormatPng;
  if (StartsWith(bytes, {'G', 'I', 'F', '8'}))
    return CxImage::kFormatGif;
  // Two bytes are a weak signature: anything that starts with "BM" is taken for a bitmap, and if
  // the decoder then refuses it, the load fails as damaged or too large, not as "not a picture".
  if (StartsWith(bytes, {'B', 'M'}))
    return CxImage::kFormatBmp;
  // The number 42 in the byte order that the first two letters announce: low byte first after
  // "II", high byte first after "MM".
  if (StartsWith(bytes, {'I', 'I', 42, 0}) || StartsWith(bytes, {'M', 'M', 0, 42}))
    return CxImage::kFormatTiff;
  if (StartsWith(bytes, {0, 0, 1, 0}) || StartsWith(bytes, {0, 0, 2, 0}))
    return CxImage::kFormatIcon;
  if (IsWebpFile(bytes))
    return CxImage::kFormatWebp;
  if (IsHeifFile(bytes))
    return CxImage::kFormatHeif;
  return CxImage::kFormatUnknown;
}

// Kinds of picture we know by their first bytes but do not read: JPEG XL (bare and in its
// container) and layered documents.
bool IsKnownUnsupported(std::span<const std::uint8_t> bytes) {
  return StartsWith(bytes, {0xFF, 0x0A}) ||
         StartsWith(bytes, {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A}) ||
         StartsWith(bytes, {'8', 'B', 'P', 'S'});
}

int LoadErrorOf(EDecodeResult result) {
  switch (result) {
  case kDecodeOk:
    return CxImage::kLoadOk;
  case kDecodeTooLarge:
    return CxImage::kLoadTooLarge;
  case kDecodeUnsupported:
    return CxImage::kLoadUnsupported;
  default:
    return CxImage::kLoadDamaged;
  }
}

// Bits per pixel as the file stores them (the decoders all hand out 8-bit channels).
int SourceBpp(std::span<const std::uint8_t> bytes, int format) {
  // A PNG has its 8-byte signature, then 8 bytes of length and name of the IHDR chunk, so width is
  // at 16, height at 20, bit depth at 24 and colour type at 25; hence at least 26 bytes.
  if (format == CxImage::kFormatPng && bytes.size() >= 26) {
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4}; // by colour type
    const int type = bytes[25];
    // Bit depth times channels: 16 bits of type 6 (RGB with alpha) give 16 * 4 = 64, a 4-bit
    // palette picture gives 4. Types 1 and 5 do not exist and give 0, as does a type above 6.
    return type <= 6 && kChannels[type] ? bytes[24] * kChannels[type] : 0;
  }
  return 8; // GIF: palette indices
}

// CMYK samples to RGB in place. Files with an APP14 colour segment store the inks inverted (255 = no ink).
void CmykToRgb(std::vector<std::uint8_t>& pixels, std::size_t count, bool inverted) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* from = &pixels[i * 4];
    int c = from[0], m = from[1], y = from[2], k = from[3];
    if (!inverted) {
      // From here on 255 means no ink for both kinds of file, so one formula serves them.
      c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    }
    std::uint8_t* to = &pixels[i * 3]; // never ahead of what is still to be read
    // Adding 127 rounds to the nearest value instead of down: c = 200, k = 200 gives 40127 / 255 =
    // 157, where 40000 / 255 would be cut to 156.
    to[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
    to[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    to[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
  }
  pixels.resize(count * 3);
  pixels.shrink_to_fit();
}

// The scaled size TurboJPEG decodes to for 1/denominator.
int Scaled(int size, int denominator) {
  // TJSCALED rounds up, so 1001 at 1/8 is 126; buffer sizes must come from here and not from a
  // plain division.
  return TJSCALED(size, (tjscalingfactor{1, denominator}));
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, int& error) {
  if (ReadRegularFile(path, bytes, kMaxFileBytes))
    return true;
  // ReadRegularFile leaves its reason in errno, so nothing that might change errno may come
  // between. Reasons other than EFBIG, a missing file or a folder for instance, are reported as
  // kLoadCannotOpen.
  error = errno == EFBIG ? CxImage::kLoadTooLarge : CxImage::kLoadCannotOpen;
  return false;
}
} // namespace

// The result is dropped; callers learn it from IsValid or GetLoadError.
CxImage::CxImage(const std::string& path) {
  LoadFile(path);
}

const char* CxImage::GetFormatName(int format) {
  switch (format) {
  case kFormatBmp:
    return "BMP";
  case kFormatGif:
    return "GIF";
  case kFormatJpeg:
    return "JPEG";
  case kFormatPng:
    return "PNG";
  case kFormatIcon:
    return "ICO";
  case kFormatTiff:
    return "TIFF";
  case kFormatWebp:
    return "WebP";
  case kFormatHeif:
    return "HEIF";
  default:
    return "unknown";
  }
}

// Returns false so that loaders can end with "return Fail(...)". The format is kept, so GetType
// still tells what kind of file was refused, and so is the JPEG quality.
bool CxImage::Fail(int error) {
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  m_nWidth = m_nHeight = m_nSourceWidth = m_nSourceHeight = m_nBpp = 0;
  m_nLoadError = error;
  return false;
}

bool CxImage::LoadFile(const std::string& path, int fitWidth, int fitHeight) {
  // Used as a reset here: a previously loaded picture must not survive a failed load. Fail does
  // not touch the format, which is therefore cleared separately.
  Fail(kLoadOk);
  m_nFormat = kFormatUnknown;
  std::vector<std::uint8_t> bytes;
  int error = kLoadOk;
  if (!ReadWholeFile(path, bytes, error))
    return Fail(error);
  return LoadMemory(bytes, fitWidth, fitHeight);
}

bool CxImage::LoadMemory(std::span<const std::uint8_t> bytes, int fitWidth, int fitHeight) {
  Fail(kLoadOk);
  m_nFormat = DetectFormat(bytes);
  bool loaded = false;
  switch (m_nFormat) {
  case kFormatJpeg:
    loaded = LoadJpeg(bytes, fitWidth, fitHeight);
    break;
  case kFormatPng:
  case kFormatGif:
    loaded = LoadOther(bytes, m_nFormat);
    break;
  case kFormatBmp: {
    // Bitmaps, run-length compressed ones included, are read by our own decoder alone.
    CBmpDecoder bmp;
    const CBmpDecoder::EResult result = bmp.Decode(bytes, kMaxPixels);
    if (result != CBmpDecoder::kOk)
      return Fail(result == CBmpDecoder::kTooLarge ? kLoadTooLarge : kLoadDamaged);
    m_pixels = bmp.TakePixels();
    m_nWidth = m_nSourceWidth = bmp.GetWidth();
    m_nHeight = m_nSourceHeight = bmp.GetHeight();
    m_nBpp = bmp.GetBpp();
    loaded = true;
    break;
  }
  case kFormatTiff:
  case kFormatIcon:
  case kFormatWebp:
  case kFormatHeif: {
    CDecodedPicture picture;
    const EDecodeResult result = m_nFormat == kFormatTiff   ? DecodeTiff(bytes, kMaxPixels, picture)
                                 : m_nFormat == kFormatIcon ? DecodeIco(bytes, kMaxPixels, picture)
                                 : m_nFormat == kFormatWebp ? DecodeWebp(bytes, kMaxPixels, picture)
                                                            : DecodeHeif(bytes, kMaxPixels, picture);
    if (result != kDecodeOk)
      return Fail(LoadErrorOf(result));
    // A profile that cannot be read leaves the colours as stored.
    ConvertToSrgb(picture.m_pixels, picture.m_icc);
    // The profile has to be applied before this point, because the pixels are moved out of the
    // picture here.
    loaded = Adopt(std::move(picture.m_pixels), picture.m_nWidth, picture.m_nHeight, picture.m_nBpp);
    break;
  }
  default:
    return Fail(IsKnownUnsupported(bytes) ? kLoadUnsupported : kLoadNotPicture);
  }
  if (loaded)
    m_nLoadError = kLoadOk;
  return loaded;
}

bool CxImage::LoadJpeg(std::span<const std::uint8_t> bytes, int fitWidth, int fitHeight) {
  CTurboJpeg tj(tjInitDecompress());
  if (!tj)
    return Fail(kLoadDamaged);
  const unsigned char* data = bytes.data();
  const auto size = static_cast<unsigned long>(bytes.size());
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(tj, data, size, &width, &height, &subsampling, &colourspace) != 0)
    return Fail(kLoadDamaged);
  if (width <= 0 || height <= 0)
    return Fail(kLoadDamaged);
  // Widened before multiplying: 65535 x 65535 does not fit a 32-bit int and could slip under the
  // limit.
  if (static_cast<std::int64_t>(width) * height > kMaxPixels)
    return Fail(kLoadTooLarge);

  const CJpegMarkerInfo markers = ScanJpegMarkers(bytes);
  // Orientations 5 to 8 include a quarter turn, so the sides swap: 4000 x 3000 with orientation 6
  // stands upright as 3000 x 4000. The caller's box is measured against the upright size.
  const bool turned = markers.m_nOrientation >= 5;
  const int uprightWidth = turned ? height : width, uprightHeight = turned ? width : height;

  // The smallest scale that still covers the box the caller will shrink to.
  int denominator = 1;
  if (fitWidth > 0 && fitHeight > 0) {
    // Tried from the smallest result up. For 4000 x 3000 and a box of 800 x 600, 1/8 gives 500 x
    // 375, too small, and 1/4 gives 1000 x 750, which is taken. When none covers the box, the full
    // size stays.
    for (int candidate : {8, 4, 2}) {
      if (Scaled(uprightWidth, candidate) >= fitWidth && Scaled(uprightHeight, candidate) >= fitHeight) {
        denominator = candidate;
        break;
      }
    }
  }
  // Scaled from the stored sides, not the upright ones, since the decoder knows nothing of the
  // orientation.
  int decodedWidth = Scaled(width, denominator), decodedHeight = Scaled(height, denominator);

  const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
  const std::size_t count = static_cast<std::size_t>(decodedWidth) * decodedHeight;
  // TurboJPEG does not turn CMYK or YCCK into RGB, so those are decoded to four channels and
  // converted below; grey is expanded to RGB by the decoder.
  std::vector<std::uint8_t> pixels(count * (cmyk ? 4 : 3));
  if (tjDecompress2(tj, data, size, pixels.data(), decodedWidth, 0, decodedHeight,
                    cmyk ? TJPF_CMYK : TJPF_RGB, 0) != 0) {
    // Warnings about recoverable damage are fine; a picture cut short is not.
    if (tjGetErrorCode(tj) != TJERR_WARNING || std::strstr(tjGetErrorStr2(tj), "Premature end"))
      return Fail(kLoadDamaged);
  }
  if (cmyk)
    CmykToRgb(pixels, count, markers.m_bInvertedCmyk);
  else if (colourspace != TJCS_GRAY)
    ConvertToSrgb(pixels, ReadJpegIccProfile(bytes));
  OrientRgb(pixels, decodedWidth, decodedHeight, markers.m_nOrientation);

  m_pixels = std::move(pixels);
  m_nWidth = decodedWidth;
  m_nHeight = decodedHeight;
  // The full upright size, even after a scaled decode: the two differ when a denominator above 1
  // was chosen.
  m_nSourceWidth = uprightWidth;
  m_nSourceHeight = uprightHeight;
  m_nBpp = colourspace == TJCS_GRAY ? 8 : cmyk ? 32 : 24;
  return true;
}

bool CxImage::LoadOther(std::span<const std::uint8_t> bytes, int format) {
  // stb_image takes the length as an int.
  if (bytes.size() > INT_MAX)
    return Fail(kLoadTooLarge);
  const int length = static_cast<int>(bytes.size());
  // The PNG decoder refuses very large sizes on its own, under the same name as damage.
  if (format == kFormatPng && bytes.size() >= 24) {
    const auto be32 = [&](std::size_t at) {
      // The first byte is widened to 64 bits before the shift, so a side of 0x80000000 or more
      // stays positive and fails the limit.
      return std::int64_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    };
    // Each side is checked on its own first: the product of two 32-bit sides overflows.
    const std::int64_t width = be32(16), height = be32(20);
    if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
      return Fail(kLoadTooLarge);
  }
  int width = 0, height = 0, channels = 0;
  // Reads only the header, so an oversized picture is refused before its pixels are allocated.
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
    return Fail(kLoadDamaged);
  if (width <= 0 || height <= 0)
    return Fail(kLoadDamaged);
  if (static_cast<std::int64_t>(width) * height > kMaxPixels)
    return Fail(kLoadTooLarge);

  // Transparent pictures are laid over white.
  const bool alpha = channels == 2 || channels == 4 || format == kFormatGif;
  const int wanted = alpha ? 4 : 3;
  int gotWidth = 0, gotHeight = 0, gotChannels = 0;
  stbi_uc* decoded = stbi_load_from_memory(bytes.data(), length, &gotWidth, &gotHeight, &gotChannels, wanted);
  if (!decoded)
    return Fail(kLoadDamaged);
  // The loops below size their reads by the header's width and height; a decoded buffer of another
  // size could be read past its end.
  if (gotWidth != width || gotHeight != height) {
    stbi_image_free(decoded);
    return Fail(kLoadDamaged);
  }
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<std::uint8_t> pixels(count * 3);
  if (alpha) {
    for (std::size_t i = 0; i < count; ++i) {
      const stbi_uc* from = decoded + i * 4;
      const int a = from[3];
      // Blends with white, rounding to nearest: a value of 200 at alpha 128 gives (25600 + 32385 +
      // 127) / 255 = 227, and alpha 0 gives 255 whatever the colour.
      for (int c = 0; c < 3; ++c)
        pixels[i * 3 + c] = static_cast<std::uint8_t>((from[c] * a + 255 * (255 - a) + 127) / 255);
    }
  } else {
    std::memcpy(pixels.data(), decoded, count * 3);
  }
  stbi_image_free(decoded);
  if (format == kFormatPng && channels >= 3)
    ConvertToSrgb(pixels, ReadPngIccProfile(bytes));

  m_pixels = std::move(pixels);
  m_nWidth = m_nSourceWidth = width;
  m_nHeight = m_nSourceHeight = height;
  m_nBpp = SourceBpp(bytes, format);
  return true;
}

// The exact size check matters later: EncodeJpeg passes TurboJPEG a bare pointer and the two
// sides, so a short buffer would be read past its end.
bool CxImage::Adopt(std::vector<std::uint8_t>&& pixels, int width, int height, int bpp) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
    return Fail(kLoadDamaged);
  m_pixels = std::move(pixels);
  m_nWidth = m_nSourceWidth = width;
  m_nHeight = m_nSourceHeight = height;
  m_nBpp = bpp;
  return true;
}

bool CxImage::Resample(int newWidth, int newHeight, int /*mode*/) {
  if (!IsValid() || newWidth <= 0 || newHeight <= 0 ||
      static_cast<std::int64_t>(newWidth) * newHeight > kMaxPixels)
    return false;
  if (newWidth == m_nWidth && newHeight == m_nHeight)
    return true;
  // Built in a separate buffer, so that a failed resample leaves the present picture and size as
  // they were.
  std::vector<std::uint8_t> out;
  if (!ResampleRgb(m_pixels, m_nWidth, m_nHeight, newWidth, newHeight, out))
    return false;
  m_pixels = std::move(out);
  m_nWidth = newWidth;
  m_nHeight = newHeight;
  return true;
}

bool CxImage::EncodeJpeg(std::vector<std::uint8_t>& out) const {
  out.clear();
  if (!IsValid())
    return false;
  CTurboJpeg tj(tjInitCompress());
  if (!tj)
    return false;
  // Full colour resolution is worth its bytes only at high quality.
  const int quality = std::clamp(m_nJpegQuality, 1, 100);
  const int subsampling = quality >= 90 ? TJSAMP_444 : TJSAMP_420;
  // A null pointer lets TurboJPEG allocate the output itself; that memory must go back through
  // tjFree, which is called after a failure too.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int failed = tjCompress2(tj, m_pixels.data(), m_nWidth, 0, m_nHeight, TJPF_RGB, &jpeg, &size,
                                 subsampling, quality, 0);
  if (!failed)
    out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  return !failed;
}

bool CxImage::SaveFile(const std::string& path, int format) const {
  std::vector<std::uint8_t> jpeg;
  // Written whole beside the file and renamed over it: a write that fails keeps what was there.
  return format == kFormatJpeg && EncodeJpeg(jpeg) && WriteFileAtomically(path, jpeg.data(), jpeg.size());
}
