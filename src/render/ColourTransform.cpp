/*
 * Applies a multiply-and-add colour change to single colours and whole pictures. FromSwf fills the
 * terms from a record, and both Apply overloads go through Channel, so a colour and a pixel of
 * equal value come out alike.
 */
#include "render/ColourTransform.h"

#include "swf/SwfRecords.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

int Channel(int value, int multiply, int add) {
  // The product is divided before the add, dropping the fraction: 200 with multiply 128 and add 20
  // gives 100 + 20 = 120. With multiply 512 and add 0 it gives 400, held to 255.
  return std::clamp(value * multiply / 256 + add, 0, 255);
}

} // namespace

CColourTransform CColourTransform::FromSwf(const CSwfColorTransform& record) {
  // Starts as the identity, so terms whose flag is absent change nothing.
  CColourTransform t;
  for (int i = 0; i < 4; ++i) {
    if (record.m_bF1 && record.m_bF2) {
      t.m_nMultiply[i] = record.m_nT1[i];
      t.m_nAdd[i] = record.m_nT2[i];
    } else if (record.m_bF1) {
      t.m_nAdd[i] = record.m_nT1[i];
    } else if (record.m_bF2) {
      t.m_nMultiply[i] = record.m_nT2[i];
    }
  }
  return t;
}

bool CColourTransform::IsIdentity() const {
  return *this == CColourTransform();
}

QColor CColourTransform::Apply(const QColor& colour) const {
  return QColor(
      Channel(colour.red(), m_nMultiply[0], m_nAdd[0]), Channel(colour.green(), m_nMultiply[1], m_nAdd[1]),
      Channel(colour.blue(), m_nMultiply[2], m_nAdd[2]), Channel(colour.alpha(), m_nMultiply[3], m_nAdd[3]));
}

QImage CColourTransform::Apply(const QImage& image) const {
  // Each channel's result depends on that channel alone: a table per channel, made once.
  std::array<std::array<std::uint8_t, 256>, 4> tables;
  for (int c = 0; c < 4; ++c)
    for (int v = 0; v < 256; ++v)
      tables[c][v] = static_cast<std::uint8_t>(Channel(v, m_nMultiply[c], m_nAdd[c]));
  // ARGB32 holds straight colours, which the tables expect. The conversion may share its data with
  // the source, but the non-const scanLine detaches it, so the caller's picture is not altered.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba(tables[0][qRed(p)], tables[1][qGreen(p)], tables[2][qBlue(p)], tables[3][qAlpha(p)]);
    }
  }
  return out;
}
