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
};

// False when the bytes are not a JPEG whose frame header reads, or its size is not positive
// or above maxPixels.
bool ReadJpegHeader(std::span<const std::uint8_t> jpeg, std::int64_t maxPixels, CJpegHeader& header);

// The JPEG turned upright losslessly (its coefficients moved, nothing decoded) as the EXIF
// orientation asks, with its segments kept and the orientation set to 1. False when the
// orientation is not 2..8 or the turn cannot be made without losing the picture's edge.
bool TurnJpegUpright(std::span<const std::uint8_t> jpeg, int orientation, std::vector<std::uint8_t>& out);
