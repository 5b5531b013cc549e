#pragma once

#include "SwfRecords.h"

#include <cstdint>
#include <vector>

class CSwfBuffer;

struct CSwfGradientRecord {
  std::uint8_t m_nRatio = 0;
  CSwfRgba m_rgba;
};

// One entry of a FILLSTYLEARRAY.
struct CSwfFillStyle {
  enum EType : std::uint8_t {
    Solid = 0x00,
    LinearGradient = 0x10,
    RadialGradient = 0x12,
    ClippedBitmap = 0x41
  };

  EType m_nType = Solid;
  CSwfRgba m_rgba;                            // solid
  CSwfMatrix m_matrix;                        // gradients and bitmaps
  std::vector<CSwfGradientRecord> m_gradient; // gradients
  std::uint16_t m_nBitmapId = 0xFFFF;         // bitmaps

  void Write(CSwfBuffer& out) const;

  static CSwfFillStyle MakeSolid(CSwfRgba rgba);
  static CSwfFillStyle MakeGradient(EType type, const CSwfMatrix& matrix,
                                    std::vector<CSwfGradientRecord> records);
  static CSwfFillStyle MakeClippedBitmap(std::uint16_t bitmapId, const CSwfMatrix& matrix);
};

// One entry of a LINESTYLEARRAY.
struct CSwfLineStyle {
  std::uint16_t m_nWidth = 20;
  CSwfRgba m_rgba;

  void Write(CSwfBuffer& out) const;
};

// The style arrays of one shape definition.
struct CSwfShapeStyles {
  std::vector<CSwfFillStyle> m_fills;
  std::vector<CSwfLineStyle> m_lines;

  int FillBits() const;
  int LineBits() const;
  // FILLSTYLEARRAY, LINESTYLEARRAY, then NumFillBits and NumLineBits.
  void Write(CSwfBuffer& out) const;
};
