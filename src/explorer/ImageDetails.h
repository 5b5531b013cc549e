#pragma once

#include "explorer/FileInfoList.h"

#include <string>

// What the imaging library said of a picture when its thumbnail was made: its size before any
// halving or scaling, bits per pixel and format code (CxImage::EFormat); m_bLoaded false when it
// could not be decoded.
struct SImageDetails {
  bool m_bLoaded = false;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBpp = 0;
  int m_nFormat = -1;
};

// "File Size:" value: below 1 MB in KB, else in MB, with two decimals ("878.91 KB").
std::string FileSizeText(std::uint64_t nSize);

// The text of "Image Details": name, size, width, height, bit count, format, then the creation,
// access and change dates in local time. "No Image" when the picture could not be loaded.
std::string ImageDetailsText(const CShellFileInfo& info, const SImageDetails& details);
