#pragma once

#include <string>

class CRegistrySettings;

// The largest picture a page takes as it is; larger ones are shrunk to fit, keeping their
// aspect ratio.
inline constexpr int kMaxPictureWidth = 1625;
inline constexpr int kMaxPictureHeight = 1079;

// The size a picture of width x height is shrunk to: itself when it fits in 1625 x 1079; else,
// with r = width / height, 1625 x trunc(1625 / r) when r > 1625 / 1079, otherwise
// trunc(r x 1079) x 1079.
struct CPictureSize {
  int m_nWidth = 0;
  int m_nHeight = 0;
  bool m_bResampled = false; // the picture is to be shrunk
  bool operator==(const CPictureSize&) const = default;
};
CPictureSize NormalisedPictureSize(int width, int height);

// An adjusted size (-1: none) after the picture was shrunk to size: a width or height larger
// than the new one is lowered to it.
void ClampAdjustedSize(const CPictureSize& size, int& adjustedWidth, int& adjustedHeight);

// The picture file decoded, shrunk as NormalisedPictureSize says and saved as a JPEG named
// after it (extension ".jpg") in a new folder of its own under the temporary folder.
struct CConvertedPicture {
  bool m_bOk = false;
  std::string m_strFile; // the JPEG written
  CPictureSize m_size;   // its size and whether it was shrunk
};
CConvertedPicture ConvertPicture(const std::string& path);
// Removes a converted picture and the folder made for it.
void RemoveConvertedPicture(const std::string& file);
