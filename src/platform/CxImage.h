#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One decoded picture: what the program asks of its imaging library. Load from a file or from
// bytes, check IsValid, read the size, Resample, set the JPEG quality and save or encode as
// JPEG. Pictures carry their EXIF orientation out: after loading they stand upright.
// One object is used by one thread at a time.
class CxImage {
public:
  // Format codes as the callers know them.
  enum EFormat {
    kFormatUnknown = -1,
    kFormatBmp = 0,
    kFormatGif = 1,
    kFormatJpeg = 2,
    kFormatPng = 3,
    kFormatIcon = 4,
    kFormatTiff = 5,
    kFormatWebp = 6,
    kFormatHeif = 7 // HEIF: HEIC from phones, and AVIF where a decoder for it is installed
  };
  // Pictures larger than this many pixels are refused as invalid.
  static constexpr std::int64_t kMaxPixels = 100'000'000;
  // Why the last load failed, for messages.
  // kLoadUnsupported: a kind of picture that is known but not read (JPEG XL, layered
  // documents, a HEIF of a coding no installed decoder reads, a JPEG that is not 8-bit).
  enum ELoadError {
    kLoadOk = 0,
    kLoadCannotOpen,
    kLoadNotPicture,
    kLoadTooLarge,
    kLoadDamaged,
    kLoadUnsupported
  };

  CxImage() = default;
  // Decodes the file; an object that is not valid when it cannot be decoded.
  explicit CxImage(const std::string& path);

  // Decode from a file or from bytes: JPEG, PNG, GIF, BMP, TIFF, ICO, WebP and HEIF (of an
  // animated picture, its first frame). A colour profile the file carries is applied, so the
  // pixels are sRGB. When the caller will shrink the picture to at most
  // (fitWidth, fitHeight), a JPEG may be decoded at 1/2, 1/4 or 1/8 of its size, never below
  // that box; 0 means the full size. False, and the object invalid, when not a picture.
  bool LoadFile(const std::string& path, int fitWidth = 0, int fitHeight = 0);
  bool LoadMemory(std::span<const std::uint8_t> bytes, int fitWidth = 0, int fitHeight = 0);

  bool IsValid() const { return m_nWidth > 0 && m_nHeight > 0; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetBpp() const { return m_nBpp; }     // bits per pixel of the source picture
  int GetType() const { return m_nFormat; } // format code of the source picture
  // The natural size of the source picture (before a scaled decode).
  int GetSourceWidth() const { return m_nSourceWidth; }
  int GetSourceHeight() const { return m_nSourceHeight; }

  // To exactly newWidth x newHeight; mode 1 is the good interpolating filter (any other mode
  // is treated the same). False when not valid or the size is not positive.
  bool Resample(int newWidth, int newHeight, int mode = 1);
  void SetJpegQuality(int quality) { m_nJpegQuality = quality; } // 0..100, for the next save
  int GetJpegQuality() const { return m_nJpegQuality; }
  // Writes a baseline YCbCr JPEG without metadata, replacing the file whole (WriteFileAtomically);
  // format must be kFormatJpeg.
  bool SaveFile(const std::string& path, int format) const;
  bool EncodeJpeg(std::vector<std::uint8_t>& out) const;

  // Decoded pixels, 8-bit RGB, rows top to bottom, no padding: for drawing.
  const std::vector<std::uint8_t>& GetPixels() const { return m_pixels; }
  // kLoadOk after a successful load, otherwise why the last load failed.
  int GetLoadError() const { return m_nLoadError; }
  // Name of a format code ("JPEG"), or "unknown".
  static const char* GetFormatName(int format);

private:
  bool LoadJpeg(std::span<const std::uint8_t> bytes, int fitWidth, int fitHeight);
  bool LoadOther(std::span<const std::uint8_t> bytes, int format);
  // Takes over decoded 8-bit RGB pixels as the loaded picture.
  bool Adopt(std::vector<std::uint8_t>&& pixels, int width, int height, int bpp);
  bool Fail(int error);

  std::vector<std::uint8_t> m_pixels;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nSourceWidth = 0;
  int m_nSourceHeight = 0;
  int m_nBpp = 0;
  int m_nFormat = kFormatUnknown;
  int m_nJpegQuality = 75;
  int m_nLoadError = kLoadOk;
};
