#pragma once

#include <cstdint>
#include <span>
#include <vector>

// What a JPEG's segments say before its first scan, read without decoding a pixel.
struct CJpegHeader {
  int m_nWidth = 0; // the size upright, after the EXIF orientation's turn
  int m_nHeight = 0;
  int m_nOrientation = 1; // EXIF orientation 1..8
  // The file is one every reader of JPEG takes as it is: baseline or progressive Huffman
  // coding, 8 bits a sample, YCbCr or grey, and it ends with its end marker.
  bool m_bPlain = false;
  // All of that but the end marker, which the bytes read so far may not reach.
  bool m_bPlainFrame = false;
};

// False when the bytes are not a JPEG whose frame header reads, or its size is not positive
// or above maxPixels. The bytes may be the start of the file only (up to its first scan).
bool ReadJpegHeader(std::span<const std::uint8_t> jpeg, std::int64_t maxPixels, CJpegHeader& header);
// The end of a JPEG file is its end marker, perhaps followed by zero bytes some writers leave.
bool EndsWithEndMarker(std::span<const std::uint8_t> jpeg);

// The JPEG turned upright as the EXIF orientation asks: losslessly (its coefficients moved,
// nothing decoded) with its segments kept and the orientation set to 1 where the picture is
// whole blocks in the turned direction; otherwise through its colour planes (below) at
// quality 75. False when the orientation is not 2..8 or neither turn can be made.
bool TurnJpegUpright(std::span<const std::uint8_t> jpeg, int orientation, std::vector<std::uint8_t>& out);

// The JPEG turned upright by decoding it to its colour planes, turning them and encoding them
// again at quality, without metadata: for a turn the lossless one cannot make. False when the
// orientation is not 2..8, the picture carries a colour profile or its sampling is unusual.
bool TurnJpegUpright(std::span<const std::uint8_t> jpeg, int orientation, int quality,
                     std::vector<std::uint8_t>& out);
