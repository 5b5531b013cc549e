/*
 * Writes the fill and line style arrays that open a shape, followed by the index widths its
 * records use. Each array is a count and then its entries, whose position, counted from 1, is the
 * index a record selects them by. The Make functions set just the fields that Write uses for their
 * type.
 */
#include "SwfStyles.h"

#include "SwfBuffer.h"

#include <utility>

namespace {
void WriteStyleCount(CSwfBuffer& out, std::size_t count) {
  // 0xFF is the marker for a 16-bit count, so 254 still fits in one byte while 255 already takes
  // three.
  if (count < 0xFF) {
    out.WriteUI8(static_cast<unsigned>(count));
  } else {
    out.WriteUI8(0xFF);
    out.WriteUI16(static_cast<unsigned>(count));
  }
}
} // namespace

void CSwfFillStyle::Write(CSwfBuffer& out) const {
  out.WriteUI8(m_nType);
  switch (m_nType) {
  case Solid:
    m_rgba.Write(out, true);
    break;
  case LinearGradient:
  case RadialGradient:
    m_matrix.Write(out);
    // The count is a single byte and starts aligned because the matrix pads its last byte.
    out.WriteUI8(static_cast<unsigned>(m_gradient.size()));
    for (const CSwfGradientRecord& record : m_gradient) {
      out.WriteUI8(record.m_nRatio);
      record.m_rgba.Write(out, true);
    }
    break;
  case ClippedBitmap:
    out.WriteUI16(m_nBitmapId);
    m_matrix.Write(out);
    break;
  }
}

CSwfFillStyle CSwfFillStyle::MakeSolid(CSwfRgba rgba) {
  // The type is not set here, so solid has to remain the default of m_nType.
  CSwfFillStyle style;
  style.m_rgba = rgba;
  return style;
}

CSwfFillStyle CSwfFillStyle::MakeGradient(EType type, const CSwfMatrix& matrix,
                                          std::vector<CSwfGradientRecord> records) {
  CSwfFillStyle style;
  style.m_nType = type;
  style.m_matrix = matrix;
  style.m_gradient = std::move(records);
  return style;
}

CSwfFillStyle CSwfFillStyle::MakeClippedBitmap(std::uint16_t bitmapId, const CSwfMatrix& matrix) {
  CSwfFillStyle style;
  style.m_nType = ClippedBitmap;
  style.m_nBitmapId = bitmapId;
  style.m_matrix = matrix;
  return style;
}

void CSwfLineStyle::Write(CSwfBuffer& out) const {
  out.WriteUI16(m_nWidth);
  m_rgba.Write(out, true);
}

// Indexes run from 1 to the number of fills, with 0 for none, so the width follows from the count
// itself: three fills need two bits to hold index 3.
int CSwfShapeStyles::FillBits() const {
  return BitLength(static_cast<unsigned>(m_fills.size()), 0);
}

int CSwfShapeStyles::LineBits() const {
  return BitLength(static_cast<unsigned>(m_lines.size()), 0);
}

void CSwfShapeStyles::Write(CSwfBuffer& out) const {
  WriteStyleCount(out, m_fills.size());
  for (const CSwfFillStyle& fill : m_fills)
    fill.Write(out);
  WriteStyleCount(out, m_lines.size());
  for (const CSwfLineStyle& line : m_lines)
    line.Write(out);
  // The two widths fill one byte together. They must match the widths the shape records are packed
  // with, or the index fields there would be read at the wrong size.
  out.WriteBits(FillBits(), 4);
  out.WriteBits(LineBits(), 4);
}
