#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A picture as one of the decoders below hands it out: 8-bit RGB rows top to bottom, no
// padding, transparent parts laid over white, and the colour profile the file carries.
struct CDecodedPicture {
  std::vector<std::uint8_t> m_pixels;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBpp = 0;                  // bits per pixel as the file stores them
  std::vector<std::uint8_t> m_icc; // the embedded ICC profile; empty when none
};

// What a decoder made of the bytes. kTooLarge is decided from the header, before the pixels
// are allocated; kUnsupported is a file of the format that uses a part of it we do not read.
enum EDecodeResult { kDecodeOk = 0, kDecodeDamaged, kDecodeTooLarge, kDecodeUnsupported };

// Each decoder reads only the bytes it is given and refuses a side or an area above
// maxPixels. Animated pictures give their first frame, files of several pictures their first
// (TIFF) or main one (HEIF), icons their largest picture.
bool IsHeifFile(std::span<const std::uint8_t> bytes); // an ISO media file of a still picture
bool IsWebpFile(std::span<const std::uint8_t> bytes);
EDecodeResult DecodeHeif(std::span<const std::uint8_t> bytes, std::int64_t maxPixels, CDecodedPicture& out);
EDecodeResult DecodeWebp(std::span<const std::uint8_t> bytes, std::int64_t maxPixels, CDecodedPicture& out);
EDecodeResult DecodeTiff(std::span<const std::uint8_t> bytes, std::int64_t maxPixels, CDecodedPicture& out);
EDecodeResult DecodeIco(std::span<const std::uint8_t> bytes, std::int64_t maxPixels, CDecodedPicture& out);

// Lays RGBA pixels over white: count pixels of 4 bytes in, count pixels of 3 bytes out.
void RgbaOverWhite(const std::uint8_t* rgba, std::size_t count, std::uint8_t* rgb);
