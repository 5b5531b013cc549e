#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Reads a whole ".bmp" file into 8-bit RGB rows, top to bottom. Handles the OS/2 12-byte
// header and the Windows headers of 40, 52, 56, 108 and 124 bytes (and the OS/2 64-byte one
// without its own compressions), rows stored bottom-up or top-down, 1-, 4- and 8-bit palettes,
// 8-bit and 4-bit run-length compression, 16 and 32 bits with the default layout or with bit
// masks, and 24 bits. Where the masks give an alpha channel, the picture is laid over white;
// an alpha channel that is zero everywhere is taken as unset, and the picture as opaque.
// Pixels a compressed bitmap skips (by a move, an early end of line or end of bitmap) are
// transparent, so white.
//
// Every size and offset is checked against the bytes: a header, mask, palette or pixel run
// that does not fit, or a value the format does not allow, makes the file damaged; nothing is
// read outside the bytes and runs are clipped to the picture.
class CBmpDecoder {
public:
  enum EResult { kOk = 0, kDamaged, kTooLarge };

  // kTooLarge when a side or the area exceeds maxPixels (checked before anything is
  // allocated), kDamaged when the bytes are not a bitmap that reads whole.
  EResult Decode(std::span<const std::uint8_t> bytes, std::int64_t maxPixels);

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetBpp() const { return m_nBpp; } // bits per pixel as the file stores them
  // The decoded pixels, width * height * 3 bytes; taken, they are gone from the decoder.
  std::vector<std::uint8_t> TakePixels() { return std::move(m_pixels); }

private:
  std::vector<std::uint8_t> m_pixels;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBpp = 0;
};
