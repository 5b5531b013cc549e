/*
 * Turns a text into one path by walking its characters along a pen position. The face supplies
 * advances and glyph contours, and each contour passes through Whole and CGlyphPlace on its way
 * into the path. The face has to be opened before either is asked for.
 */
#include "render/TextOutline.h"

#include "model/TextLibrary.h"
#include "platform/FontFace.h"
#include "platform/TextMeasure.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A glyph point (16.16, y up) cut to whole units, rounding toward minus infinity.
struct CWhole {
  std::int64_t x, y;
};
// The shift floors negatives too: -0x8000 (minus a half) becomes -1, not 0.
CWhole Whole(CFixedPoint p) {
  return {p.m_nX >> 16, p.m_nY >> 16};
}

// Glyph points moved to the pen and the baseline, y turned down.
struct CGlyphPlace {
  std::int64_t m_nPenX, m_nBaseline;
  QPointF operator()(CWhole p) const {
    return {static_cast<double>(p.x + m_nPenX), static_cast<double>(-(p.y + m_nBaseline))};
  }
};

void AddGlyph(QPainterPath& path, const CGlyphOutline& outline, const CGlyphPlace& place) {
  for (const CGlyphContour& contour : outline.m_contours) {
    const QPointF start = place(Whole(contour.m_start));
    path.moveTo(start);
    for (const CGlyphRecord& record : contour.m_records) {
      if (record.m_nKind == CGlyphRecord::kLine) {
        for (const CFixedPoint& p : record.m_points)
          path.lineTo(place(Whole(p)));
        continue;
      }
      // Between two control points lies the midpoint of their whole-unit positions.
      const std::size_t n = record.m_points.size();
      for (std::size_t i = 0; i + 1 < n; ++i) {
        const CWhole control = Whole(record.m_points[i]);
        const CWhole next = Whole(record.m_points[i + 1]);
        // Of three points P0, P1, P2, the first curve ends midway between P0 and P1's successor
        // role as control, and the last ends on P2 itself. The halving drops the fraction: 3 and 4
        // give 3.
        const CWhole anchor = i + 2 < n ? CWhole{(control.x + next.x) / 2, (control.y + next.y) / 2} : next;
        path.quadTo(place(control), place(anchor));
      }
    }
    path.lineTo(start);
  }
}

} // namespace

QPainterPath TextOutlinePath(const CTextObject& text) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  const std::u32string characters = DecodeUtf8(text.m_strText);
  CFontFace face;
  if (!face.Open(text.m_strFont, PointSizeToTwipEm(text.m_nPointSize), text.m_bBold != 0,
                 text.m_bItalic != 0))
    return path;
  std::vector<int> advances;
  // The loop below reads advances[k - 1], so the list must match the characters in length; zeros
  // keep it so.
  if (!face.GetCharacterAdvances(characters, advances) || advances.size() != characters.size())
    advances.assign(characters.size(), 0);
  const std::int64_t bottom = text.m_rcBounds.m_nBottom;
  // Negative because place() negates the sum: a bottom of 400 gives -300, which puts the baseline
  // at y 300.
  const std::int64_t baseline = bottom / 4 - bottom;
  std::int64_t penX = 0;
  CGlyphOutline outline;
  std::string error;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    if (k > 0)
      penX += advances[k - 1];
    // A space or a glyph without an outline draws nothing, yet its advance still moves the pen.
    if (characters[k] != U' ' && face.GetGlyphOutline(characters[k], outline, error))
      AddGlyph(path, outline, CGlyphPlace{penX, baseline});
  }
  return path;
}
