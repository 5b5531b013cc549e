#pragma once

#include "SwfBuffer.h"

// The shape records of one definition, written as they are added. The style index fields take
// their widths from the style arrays, which are therefore complete before the first record.
class CSwfShapeRecords {
public:
  CSwfShapeRecords(int fillBits, int lineBits) : m_nFillBits(fillBits), m_nLineBits(lineBits) {}

  struct StyleChange {
    bool m_bMoveTo = false;
    int m_nMoveX = 0; // absolute position in the shape
    int m_nMoveY = 0;
    bool m_bFillStyle0 = false;
    unsigned m_nFillStyle0 = 0;
    bool m_bFillStyle1 = false;
    unsigned m_nFillStyle1 = 0;
    bool m_bLineStyle = false;
    unsigned m_nLineStyle = 0;
  };

  void AddStyleChange(const StyleChange& change);
  void AddMoveTo(int x, int y);
  void AddStraightEdge(int dx, int dy);
  void AddCurvedEdge(int controlDx, int controlDy, int anchorDx, int anchorDy);
  // The end record; closes the list.
  void AddEnd();

  CSwfBuffer& Buffer() { return m_buffer; }
  int FillBits() const { return m_nFillBits; }
  int LineBits() const { return m_nLineBits; }

private:
  int m_nFillBits;
  int m_nLineBits;
  CSwfBuffer m_buffer;
};
