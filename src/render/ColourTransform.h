#pragma once

#include <QColor>
#include <QImage>

struct CSwfColorTransform;

// The colour transform of a placement as a player applies it: each channel (red, green, blue,
// alpha) multiplied by m_nMultiply / 256, then m_nAdd added, held within 0..255.
struct CColourTransform {
  int m_nMultiply[4] = {256, 256, 256, 256};
  int m_nAdd[4] = {0, 0, 0, 0};

  // The terms as a player reads the record the writer made: with both flags the first terms
  // multiply and the second add; the first flag alone carries add terms, the second alone
  // multiply terms.
  static CColourTransform FromSwf(const CSwfColorTransform& record);

  bool IsIdentity() const;
  QColor Apply(const QColor& colour) const;
  // A copy of the picture with every pixel transformed (straight, not premultiplied, colours).
  QImage Apply(const QImage& image) const;

  bool operator==(const CColourTransform&) const = default;
};
