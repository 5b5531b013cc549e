#pragma once

#include "explorer/ImageDetails.h"

#include <cstdint>
#include <string>
#include <vector>

// One thumbnail: the picture fitted into a box of m_nBox x m_nBox pixels (8-bit RGB, rows top
// to bottom, no padding) and what was learnt of the picture while making it.
struct SThumbnail {
  SImageDetails m_details; // m_bLoaded false: the picture could not be decoded, no pixels
  int m_nBox = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<std::uint8_t> m_rgb;
};

// Makes the thumbnail of a picture file for a box: from the Exif thumbnail a camera wrote when
// it has the picture's shape and is large enough, else by a scaled decode. Pictures above 1600
// pixels are halved before they are fitted, as the cells have always shown them; the details
// keep the size before halving. Never fails: a picture that cannot be read gives
// m_details.m_bLoaded = false.
SThumbnail MakeThumbnail(const std::string& strPath, int nBox);

// The size of a picture of nWidth x nHeight in a box, after the halving above 1600 pixels.
void ThumbnailSize(int nWidth, int nHeight, int nBox, int& nThumbWidth, int& nThumbHeight);
