/*
 * Turns one line of text into shape records. AddShapeRecords decodes the UTF-8, opens the font
 * through the virtual lookups, moves a pen along by the advances and hands each outline to
 * AddGlyph, where a CGlyphWalk turns absolute contour points into relative edges. A successful
 * OpenFont leaves the face in m_font for the other lookups, and CloseFont lets it go. Positions
 * are summed in 64 bits and narrowed to int as each record is written.
 */
#include "SwfTextObject.h"

#include "SwfDiagnostics.h"
#include "platform/FontFace.h"
#include "platform/TextMeasure.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {
// A glyph point with the fraction dropped: the high half of the 16.16 value, which rounds
// toward minus infinity.
struct CWholePoint {
  std::int64_t x, y;
};
// A value of -1.5 is -98304 in 16.16 and gives -2 here, where dividing by 65536 would give -1.
CWholePoint Whole(CFixedPoint p) {
  return {p.m_nX >> 16, p.m_nY >> 16};
}

// Clamps instead of wrapping: with a 32-bit int, 3000000000 becomes 2147483647.
int ToInt(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Walks one glyph's contours, holding the current point in glyph orientation (y up) with the
// pen and baseline offsets added; y is negated as each record is written.
class CGlyphWalk {
public:
  CGlyphWalk(CSwfShapeRecords& records, std::int64_t penX, std::int64_t baselineOffset)
      : m_records(records), m_nPenX(penX), m_nBaseline(baselineOffset) {}

  // Sets the point that the next edge is measured from. Given styles go into the same record as
  // the move, through a copy, so the caller's styles stay as they were.
  void MoveTo(CWholePoint p, const CSwfShapeRecords::StyleChange* styles) {
    m_nX = p.x + m_nPenX;
    m_nY = p.y + m_nBaseline;
    if (styles) {
      CSwfShapeRecords::StyleChange change = *styles;
      change.m_bMoveTo = true;
      change.m_nMoveX = ToInt(m_nX);
      change.m_nMoveY = ToInt(-m_nY);
      m_records.AddStyleChange(change);
    } else {
      m_records.AddMoveTo(ToInt(m_nX), ToInt(-m_nY));
    }
  }

  void LineTo(CWholePoint p) {
    const std::int64_t x = p.x + m_nPenX, y = p.y + m_nBaseline;
    // A step of no length writes no record, which also covers a contour that already ends where it
    // began.
    if (x == m_nX && y == m_nY)
      return;
    // Edges are relative: from (10, 10) to (15, 30) in glyph orientation the step is 5, -20.
    m_records.AddStraightEdge(ToInt(x - m_nX), ToInt(m_nY - y));
    m_nX = x;
    m_nY = y;
  }

  void CurveTo(CWholePoint control, CWholePoint anchor) {
    const std::int64_t cx = control.x + m_nPenX, cy = control.y + m_nBaseline;
    // The first pair runs from the current point to the control point, the second from the control
    // point to the anchor, so the offsets cancel out of the second.
    m_records.AddCurvedEdge(ToInt(cx - m_nX), ToInt(m_nY - cy), ToInt(anchor.x - control.x),
                            ToInt(control.y - anchor.y));
    m_nX = anchor.x + m_nPenX;
    m_nY = anchor.y + m_nBaseline;
  }

private:
  CSwfShapeRecords& m_records;
  std::int64_t m_nPenX;
  std::int64_t m_nBaseline;
  std::int64_t m_nX = 0;
  std::int64_t m_nY = 0;
};
} // namespace

CSwfTextObject::CSwfTextObject(int left, int top, int right, int bottom, std::string fontFace,
                               std::string text, int pointSize, bool bold, bool italic, std::uint32_t color)
    : CSwfShapeObject(left, top, right, bottom), m_strFontFace(std::move(fontFace)),
      m_strText(std::move(text)), m_nPointSize(pointSize), m_bBold(bold), m_bItalic(italic), m_nColor(color) {
}

CSwfTextObject::~CSwfTextObject() = default;

bool CSwfTextObject::OpenFont(int emHeight, std::string& fallbackFamily) {
  fallbackFamily.clear();
  auto font = std::make_unique<CFontFace>();
  if (!font->Open(m_strFontFace, emHeight, m_bBold, m_bItalic))
    return false;
  if (font->IsFallback())
    fallbackFamily = font->GetFamilyName();
  m_font = std::move(font);
  return true;
}

bool CSwfTextObject::GetAdvances(std::u32string_view text, std::vector<int>& advances) {
  return m_font && m_font->GetCharacterAdvances(text, advances);
}

bool CSwfTextObject::GetGlyphOutline(char32_t codepoint, CGlyphOutline& outline, std::string& error) {
  if (!m_font) {
    error = "No font is open.";
    return false;
  }
  return m_font->GetGlyphOutline(codepoint, outline, error);
}

void CSwfTextObject::CloseFont() {
  m_font.reset();
}

void CSwfTextObject::AddShapeRecords(CSwfShapeRecords& records) {
  const std::u32string text = DecodeUtf8(m_strText);
  const bool hasGlyphs = std::any_of(text.begin(), text.end(), [](char32_t c) { return c != U' '; });
  std::string fallbackFamily;
  if (!OpenFont(PointSizeToTwipEm(m_nPointSize), fallbackFamily)) {
    // An empty text or one of spaces alone loses nothing without a font, so it gives no error. The
    // end record is written in either case.
    if (hasGlyphs)
      ReportSwfDiagnostic(ESwfDiagnostic::Error, "Error",
                          "The font '" + m_strFontFace + "' could not be opened at " +
                              std::to_string(m_nPointSize) + " points, so a text is left out.");
    records.AddEnd();
    return;
  }
  if (!fallbackFamily.empty() && !m_bFallbackReported) {
    ReportSwfDiagnostic(ESwfDiagnostic::Error, "Error",
                        "The font '" + m_strFontFace + "' is not installed; using '" + fallbackFamily +
                            "' instead.");
    m_bFallbackReported = true;
  }

  std::vector<int> advances;
  // The size check keeps advances[k - 1] in range below. With zeros in their place, the glyphs are
  // drawn on top of one another at the left edge.
  if (!GetAdvances(text, advances) || advances.size() != text.size())
    advances.assign(text.size(), 0);

  std::int64_t penX = m_nLeft;
  // With top 0 and bottom 400 this is 100 - 400 = -300. A baseline point has y 0, so it is written
  // as 300, a quarter of the height above the bottom.
  const std::int64_t baselineOffset = (static_cast<std::int64_t>(m_nBottom) - m_nTop) / 4 - m_nBottom;
  CGlyphOutline outline;
  std::string error;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // The pen moves before the test for a space, so the width of a space counts for the character
    // after it.
    if (k > 0)
      penX += advances[k - 1];
    if (text[k] == U' ')
      continue; // nothing to draw
    if (!GetGlyphOutline(text[k], outline, error)) {
      ReportSwfDiagnostic(ESwfDiagnostic::Error, "Error", error);
      continue; // the character's advance still moves the ones after it
    }
    AddGlyph(records, outline, penX, baselineOffset);
  }
  records.AddEnd();
  CloseFont();
}

void CSwfTextObject::AddGlyph(CSwfShapeRecords& records, const CGlyphOutline& outline, std::int64_t penX,
                              std::int64_t baselineOffset) const {
  // Glyph contours run clockwise, so the fill lies on the left once y points down.
  CSwfShapeRecords::StyleChange styles;
  // Index 0 means no fill in SWF, so setting the second fill to it leaves the other side of each
  // edge empty.
  styles.m_bFillStyle0 = true;
  styles.m_nFillStyle0 = static_cast<unsigned>(m_nFillStyleIndex);
  styles.m_bFillStyle1 = true;
  styles.m_nFillStyle1 = 0;
  styles.m_bLineStyle = true;
  styles.m_nLineStyle = static_cast<unsigned>(m_nLineStyleIndex);

  CGlyphWalk walk(records, penX, baselineOffset);
  bool first = true;
  for (const CGlyphContour& contour : outline.m_contours) {
    const CWholePoint start = Whole(contour.m_start);
    // The styles go out once per glyph and stay in force for its later contours, such as the hole
    // of an O.
    walk.MoveTo(start, first ? &styles : nullptr);
    first = false;
    for (const CGlyphRecord& record : contour.m_records) {
      if (record.m_nKind == CGlyphRecord::kLine) {
        for (const CFixedPoint& p : record.m_points)
          walk.LineTo(Whole(p));
        continue;
      }
      // A spline (a cubic one is taken the same way): each control point up to the last but one
      // ends at the midpoint to the next; the last one ends at the final point.
      const std::size_t n = record.m_points.size();
      // Points (0, 10), (10, 20) and (30, 20) give a curve with control (0, 10) ending at (5, 15),
      // then one with control (10, 20) ending at (30, 20). Fewer than two points give no curve.
      for (std::size_t i = 0; i + 1 < n; ++i) {
        const CWholePoint control = Whole(record.m_points[i]);
        const CWholePoint next = Whole(record.m_points[i + 1]);
        const CWholePoint anchor =
            i + 2 < n ? CWholePoint{(control.x + next.x) / 2, (control.y + next.y) / 2} : next;
        walk.CurveTo(control, anchor);
      }
    }
    // Closes the contour, so the filled area has no open side.
    walk.LineTo(start);
  }
}
