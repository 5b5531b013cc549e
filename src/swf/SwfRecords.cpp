/*
 * Writes the small records that other tags embed: colours, rectangles, matrices and colour
 * transforms. The bit-packed ones first find the largest magnitude among a group of values, store
 * the resulting width, then write the whole group at that width. They end with Align, so whatever
 * follows starts on a byte boundary.
 */
#include "SwfRecords.h"

#include "SwfBuffer.h"

#include <algorithm>

void CSwfRgba::Write(CSwfBuffer& out, bool withAlpha) const {
  out.WriteUI8(m_nRed);
  out.WriteUI8(m_nGreen);
  out.WriteUI8(m_nBlue);
  if (withAlpha)
    out.WriteUI8(m_nAlpha);
}

CSwfRgba CSwfRgba::FromColorRef(std::uint32_t colorRef) {
  // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return {static_cast<std::uint8_t>(colorRef & 0xFF), static_cast<std::uint8_t>((colorRef >> 8) & 0xFF),
          static_cast<std::uint8_t>((colorRef >> 16) & 0xFF), 255};
}

void CSwfRect::Write(CSwfBuffer& out) const {
  // One width serves all four coordinates. The second argument is 1 for signed values such as
  // these, and 0 where the style code sizes its unsigned indexes.
  const int bits = BitLength(MaxAbs(m_nXMin, m_nXMax, m_nYMin, m_nYMax), 1);
  out.WriteBits(bits, 5);
  out.WriteBits(m_nXMin, bits);
  out.WriteBits(m_nXMax, bits);
  out.WriteBits(m_nYMin, bits);
  out.WriteBits(m_nYMax, bits);
  out.Align();
}

CSwfMatrix CSwfMatrix::Identity() {
  CSwfMatrix m;
  m.m_bIdentity = true;
  return m;
}

CSwfMatrix CSwfMatrix::Scale(int scaleX, int scaleY, int translateX, int translateY) {
  CSwfMatrix m;
  m.m_bHasScale = true;
  m.m_nScaleX = scaleX;
  m.m_nScaleY = scaleY;
  m.m_nTranslateX = translateX;
  m.m_nTranslateY = translateY;
  return m;
}

void CSwfMatrix::Write(CSwfBuffer& out) const {
  // The zero byte reads as no scale, no rotation and a translation width of 0: 1 + 1 + 5 bits,
  // plus one bit of padding. The other fields are ignored when m_bIdentity is set.
  if (m_bIdentity) {
    out.WriteUI8(0);
    return;
  }
  out.WriteBits(m_bHasScale ? 1 : 0, 1);
  if (m_bHasScale) {
    const int bits = BitLength(MaxAbs(m_nScaleX, m_nScaleY, 0, 0), 1);
    out.WriteBits(bits, 5);
    out.WriteBits(m_nScaleX, bits);
    out.WriteBits(m_nScaleY, bits);
  }
  out.WriteBits(m_bHasRotate ? 1 : 0, 1);
  if (m_bHasRotate) {
    const int bits = BitLength(MaxAbs(m_nRotateSkew0, m_nRotateSkew1, 0, 0), 1);
    out.WriteBits(bits, 5);
    out.WriteBits(m_nRotateSkew0, bits);
    out.WriteBits(m_nRotateSkew1, bits);
  }
  // The translation has no presence flag, so its width and both values are written even when they
  // are zero.
  const int bits = BitLength(MaxAbs(m_nTranslateX, m_nTranslateY, 0, 0), 1);
  out.WriteBits(bits, 5);
  out.WriteBits(m_nTranslateX, bits);
  out.WriteBits(m_nTranslateY, bits);
  out.Align();
}

void CSwfColorTransform::Write(CSwfBuffer& out) const {
  unsigned largest = 0;
  // Terms of both arrays count towards the width, even those whose flag is off and which are not
  // written.
  for (int i = 0; i < 4; ++i)
    largest = std::max({largest, MaxAbs(m_nT1[i], 0, 0, 0), MaxAbs(m_nT2[i], 0, 0, 0)});
  const int bits = BitLength(largest, 1);
  out.WriteBits(m_bF1 ? 1 : 0, 1);
  out.WriteBits(m_bF2 ? 1 : 0, 1);
  out.WriteBits(bits, 4);
  if (m_bF1)
    for (int term : m_nT1)
      out.WriteBits(term, bits);
  if (m_bF2)
    for (int term : m_nT2)
      out.WriteBits(term, bits);
  out.Align();
}

CSwfColorTransform CSwfColorTransform::ForAlphaPercent(int percent) {
  // The percentage is scaled by the single-precision 0.01 (0.0099999998) and the product is
  // taken exactly before truncation, so products that would be whole fall one short:
  // 100 % gives 254, 80 % gives 203. Movies written so far carry these values.
  const double scaled = static_cast<double>(percent) * static_cast<double>(0.01f) * 255.0;
  CSwfColorTransform cx;
  // Both flags are set although the T2 terms stay zero and so add nothing; the meaning of T1 as
  // multiply terms depends on the two flags together. At 50 % the alpha term is 127.49999 cut to
  // 127.
  cx.m_bF1 = cx.m_bF2 = true;
  cx.m_nT1[0] = cx.m_nT1[1] = cx.m_nT1[2] = 255;
  cx.m_nT1[3] = static_cast<int>(scaled);
  return cx;
}
