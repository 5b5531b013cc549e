#pragma once

#include <cstdint>

// A colour of the movie model: red, green, blue, alpha, one byte each, in that order.
struct CRgba {
  std::uint8_t m_nRed = 0;
  std::uint8_t m_nGreen = 0;
  std::uint8_t m_nBlue = 0;
  std::uint8_t m_nAlpha = 0;

  bool operator==(const CRgba&) const = default;
};

// A colour of the project data: 0x00BBGGRR.
using COLORREF = std::uint32_t;

// A rectangle of four 32-bit coordinates: left, top, right, bottom.
struct CRect {
  std::int32_t m_nLeft = 0;
  std::int32_t m_nTop = 0;
  std::int32_t m_nRight = 0;
  std::int32_t m_nBottom = 0;

  std::int32_t Width() const { return m_nRight - m_nLeft; }
  std::int32_t Height() const { return m_nBottom - m_nTop; }
  bool operator==(const CRect&) const = default;
};
