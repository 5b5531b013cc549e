/*
 * Packs the records of one shape into a bit buffer in the order they are added. Nothing is aligned
 * between records; AddEnd writes the terminator and pads the last byte, so it has to come last.
 * Moves carry absolute positions, while edges carry distances.
 */
#include "SwfShapeRecords.h"

#include <algorithm>

void CSwfShapeRecords::AddStyleChange(const StyleChange& change) {
  CSwfBuffer& out = m_buffer;
  out.WriteBits(0, 1); // TypeFlag: style change
  out.WriteBits(0, 1); // StateNewStyles
  out.WriteBits(change.m_bLineStyle ? 1 : 0, 1);
  out.WriteBits(change.m_bFillStyle1 ? 1 : 0, 1);
  out.WriteBits(change.m_bFillStyle0 ? 1 : 0, 1);
  out.WriteBits(change.m_bMoveTo ? 1 : 0, 1);
  // The optional fields follow in a fixed order: position, fill style 0, fill style 1, line style.
  // Note that the flags above are written in the opposite order, so a reader depends on both
  // sequences staying as they are.
  if (change.m_bMoveTo) {
    const int bits = BitLength(MaxAbs(change.m_nMoveX, change.m_nMoveY, 0, 0), 1);
    out.WriteBits(bits, 5);
    out.WriteBits(change.m_nMoveX, bits);
    out.WriteBits(change.m_nMoveY, bits);
  }
  if (change.m_bFillStyle0)
    out.WriteBits(static_cast<int>(change.m_nFillStyle0), m_nFillBits);
  if (change.m_bFillStyle1)
    out.WriteBits(static_cast<int>(change.m_nFillStyle1), m_nFillBits);
  if (change.m_bLineStyle)
    out.WriteBits(static_cast<int>(change.m_nLineStyle), m_nLineBits);
}

void CSwfShapeRecords::AddMoveTo(int x, int y) {
  StyleChange change;
  change.m_bMoveTo = true;
  change.m_nMoveX = x;
  change.m_nMoveY = y;
  AddStyleChange(change);
}

void CSwfShapeRecords::AddStraightEdge(int dx, int dy) {
  CSwfBuffer& out = m_buffer;
  // The width is stored less 2 in four bits, so it must be at least 2 and can be at most 17; a
  // width of 8 is stored as 6.
  const int bits = std::max(BitLength(MaxAbs(dx, dy, 0, 0), 1), 2);
  out.WriteBits(1, 1); // TypeFlag: edge
  out.WriteBits(1, 1); // StraightFlag
  out.WriteBits(bits - 2, 4);
  // An edge along one axis stores a single distance and a direction flag instead of two distances.
  // An edge of (0, 0) also takes this branch and becomes a vertical edge of length 0.
  if (dx == 0) {
    out.WriteBits(0, 1); // GeneralLineFlag
    out.WriteBits(1, 1); // VertLineFlag
    out.WriteBits(dy, bits);
  } else if (dy == 0) {
    out.WriteBits(0, 1);
    out.WriteBits(0, 1);
    out.WriteBits(dx, bits);
  } else {
    out.WriteBits(1, 1);
    out.WriteBits(dx, bits);
    out.WriteBits(dy, bits);
  }
}

void CSwfShapeRecords::AddCurvedEdge(int controlDx, int controlDy, int anchorDx, int anchorDy) {
  CSwfBuffer& out = m_buffer;
  // All four distances share one width. The control point is relative to the current position, the
  // anchor relative to the control point.
  const int bits = std::max(BitLength(MaxAbs(controlDx, controlDy, anchorDx, anchorDy), 1), 2);
  out.WriteBits(1, 1); // TypeFlag: edge
  out.WriteBits(0, 1); // StraightFlag
  out.WriteBits(bits - 2, 4);
  out.WriteBits(controlDx, bits);
  out.WriteBits(controlDy, bits);
  out.WriteBits(anchorDx, bits);
  out.WriteBits(anchorDy, bits);
}

void CSwfShapeRecords::AddEnd() {
  // These are the type flag and five state flags of a style change, all clear. A StyleChange with
  // no flag set would write the same six bits and so read as the end of the shape.
  m_buffer.WriteBits(0, 6);
  m_buffer.Align();
}
