#pragma once

#include <cstdint>

class CSwfBuffer;

// A colour of the writer: red, green, blue, alpha.
struct CSwfRgba {
  std::uint8_t m_nRed = 0;
  std::uint8_t m_nGreen = 0;
  std::uint8_t m_nBlue = 0;
  std::uint8_t m_nAlpha = 255;

  // RGB (three bytes) or RGBA (four).
  void Write(CSwfBuffer& out, bool withAlpha) const;
  // From a COLORREF value 0x00BBGGRR, opaque.
  static CSwfRgba FromColorRef(std::uint32_t colorRef);
  bool operator==(const CSwfRgba&) const = default;
};

// RECT record; its bit width follows from the largest coordinate.
struct CSwfRect {
  int m_nXMin = 0;
  int m_nXMax = 0;
  int m_nYMin = 0;
  int m_nYMax = 0;

  void Write(CSwfBuffer& out) const;
};

// MATRIX record. Scale and rotate terms are 16.16 fixed point, translation in twips.
struct CSwfMatrix {
  bool m_bIdentity = false; // written as the single byte 0x00
  bool m_bHasScale = false;
  int m_nScaleX = 0x10000;
  int m_nScaleY = 0x10000;
  bool m_bHasRotate = false;
  int m_nRotateSkew0 = 0;
  int m_nRotateSkew1 = 0;
  int m_nTranslateX = 0;
  int m_nTranslateY = 0;

  void Write(CSwfBuffer& out) const;
  static CSwfMatrix Identity();
  static CSwfMatrix Scale(int scaleX, int scaleY, int translateX, int translateY);
};

// CXFORMWITHALPHA record: flags F1 and F2 and the terms T1 and T2, written in that order.
// Players read T1 as the multiply terms and T2 as the add terms when both flags are set.
struct CSwfColorTransform {
  bool m_bF1 = false;
  bool m_bF2 = false;
  int m_nT1[4] = {0, 0, 0, 0};
  int m_nT2[4] = {0, 0, 0, 0};

  void Write(CSwfBuffer& out) const;
  // The fade of an object drawn at the given opacity in percent.
  static CSwfColorTransform ForAlphaPercent(int percent);
};
