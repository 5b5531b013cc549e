#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The data a thumbnail cell carries in a drag between the panes, under the private type
// kPreviewBoxMimeType. Version 1, all integers little-endian: version (2 bytes), cell width,
// height, fill colour (0x00BBGGRR), frame style (4 bytes each), the name-strip and the
// picture-area rectangles (left, top, right, bottom; 4 bytes each), the image path (a length
// byte below 255, else 0xFF and a 16-bit length; then its UTF-8 bytes), the inset (4 bytes).
inline constexpr const char* kPreviewBoxMimeType = "application/x-slidewright-previewbox";

struct SBoxRect {
  std::int32_t m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;
  bool operator==(const SBoxRect&) const = default;
};

struct SPreviewBoxData {
  std::int32_t m_nWidth = 0;
  std::int32_t m_nHeight = 0;
  std::uint32_t m_crFill = 0x00FFFFFF;
  std::int32_t m_nFrameStyle = 7;
  SBoxRect m_rcName;
  SBoxRect m_rcPicture;
  std::string m_strPath;
  std::int32_t m_nInset = 6;
  bool operator==(const SPreviewBoxData&) const = default;
};

// False when the path is longer than 65535 bytes.
bool WritePreviewBox(const SPreviewBoxData& data, std::vector<std::uint8_t>& out);
// False for another version, a short or over-long block; data is then left as it was.
bool ReadPreviewBox(std::span<const std::uint8_t> bytes, SPreviewBoxData& data);
