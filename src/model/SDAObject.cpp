#include "model/SDAObject.h"

#include "platform/TextMeasure.h"

int CSDAObject::PackEffects() const {
  return (m_nSizing & 3) | (m_nSizingRef & 3) << 2 | (m_nMoving & 7) << 4 | (m_nDistance & 3) << 7 |
         (m_nPositionRef & 3) << 9 | (m_nSpin & 3) << 11 | (m_nFade & 3) << 13;
}

void CSDAObject::UnpackEffects(int word) {
  m_nSizing = word & 3;
  m_nSizingRef = word >> 2 & 3;
  m_nMoving = word >> 4 & 7;
  m_nDistance = word >> 7 & 3;
  m_nPositionRef = word >> 9 & 3;
  m_nSpin = word >> 11 & 3;
  m_nFade = word >> 13 & 3;
}

void CSDABitmapObject::ComputeSize() {
  m_nBoxWidth = m_nDisplayWidth * 20;
  m_nBoxHeight = m_nDisplayHeight * 20;
}

void CSDATextObject::ComputeSize() {
  CTextExtent extent;
  MeasureTextBox(m_strFont, m_nPointSize, false, false, " " + m_strText + " ", extent);
  m_nBoxWidth = extent.m_nWidth;
  m_nBoxHeight = extent.m_nHeight;
}
