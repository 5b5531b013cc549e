/*
 * Turns a drawable object into a shape definition plus placements. Place builds the definition
 * when m_bDefined is false: styles first, then the records from the subclass's AddShapeRecords,
 * then the tag goes to the frame and its id is kept. Later calls reuse that id until a setter
 * clears m_bDefined. Rotation, scale, offset and opacity stay out of the definition; HasMatrix,
 * GetMatrix and GetColorTransform supply them for a placement.
 */
#include "SwfShapeObject.h"

#include "SwfDefineShapeTag.h"
#include "SwfFrame.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {
// Truncation toward zero that saturates instead of overflowing.
int TruncToInt(double v) {
  // The negated comparison is also true for NaN, which an ordinary "less or equal" test would let
  // through to the cast below.
  if (!(v > std::numeric_limits<int>::min()))
    return std::isnan(v) ? 0 : std::numeric_limits<int>::min();
  if (v >= 2147483647.0)
    return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}
} // namespace

CSwfShapeObject::CSwfShapeObject(int left, int top, int right, int bottom)
    : m_nLeft(left), m_nTop(top), m_nRight(right), m_nBottom(bottom) {}

void CSwfShapeObject::Place(CSwfFrame* frame, CSwfMovie*) {
  if (!m_bDefined) {
    CSwfShapeStyles styles;
    // Both indexes are reset because an earlier definition may have left other values.
    // AddFillStyles then overwrites the fill index if it adds a fill.
    m_nFillStyleIndex = 1;
    m_nLineStyleIndex = 1;
    AddFillStyles(styles, frame);
    if (m_nLineWidth > 0)
      styles.m_lines.push_back({static_cast<std::uint16_t>(m_nLineWidth), m_rgbaLine});
    // CSwfRect takes both x values before the y values, hence left, right, top, bottom. The styles
    // must be complete at this point, since the widths of the index fields in the records come
    // from them.
    auto tag = std::make_unique<CSwfDefineShapeTag>(CSwfRect{m_nLeft, m_nRight, m_nTop, m_nBottom},
                                                    std::move(styles));
    AddShapeRecords(tag->Records());
    // The unique_ptr is empty once the frame has taken the tag, so the id is read through this
    // reference.
    CSwfDefineShapeTag& defined = *tag;
    frame->AddTag(std::move(tag));
    m_nId = defined.GetId();
    m_bDefined = true;
  }
  // Runs on each call, not just on the defining one, so one definition can be placed repeatedly.
  // With m_bDefineOnly set, the object is defined but not placed.
  if (!m_bDefineOnly)
    AddPlacement(frame);
}

void CSwfShapeObject::AddFillStyles(CSwfShapeStyles& styles, CSwfFrame*) {
  switch (m_nFillKind) {
  case kFillSolid:
    styles.m_fills.push_back(CSwfFillStyle::MakeSolid(m_rgbaFill));
    break;
  case kFillLinearGradient:
  case kFillRadialGradient:
    styles.m_fills.push_back(CSwfFillStyle::MakeGradient(
        m_nFillKind == kFillLinearGradient ? CSwfFillStyle::LinearGradient : CSwfFillStyle::RadialGradient,
        m_gradientMatrix, m_gradient));
    break;
  default:
    // kFillBitmap ends up here too: this base version adds nothing for it and leaves the index as
    // Place set it.
    return; // no fill
  }
  // Style indexes count from 1, so the size after the push is the index of the fill just added.
  m_nFillStyleIndex = static_cast<int>(styles.m_fills.size());
}

void CSwfShapeObject::AddFirstMove(CSwfShapeRecords& records, int x, int y) const {
  CSwfShapeRecords::StyleChange change;
  change.m_bMoveTo = true;
  change.m_nMoveX = x;
  change.m_nMoveY = y;
  // The shape is filled through fill style 1 alone; fill style 0 keeps its cleared flag and is not
  // written. Later moves carry no styles, so the selection made here holds for the whole shape.
  change.m_bFillStyle1 = true;
  change.m_nFillStyle1 = static_cast<unsigned>(m_nFillStyleIndex);
  change.m_bLineStyle = true;
  change.m_nLineStyle = static_cast<unsigned>(m_nLineStyleIndex);
  records.AddStyleChange(change);
}

// Compares with the default transform. GetMatrix returns a matrix even for an untouched object, so
// this test is what tells the two cases apart.
bool CSwfShapeObject::HasMatrix() const {
  return m_nX != 0 || m_nY != 0 || m_nRotation != 0 || m_nScaleX != 0x10000 || m_nScaleY != 0x10000;
}

std::optional<CSwfMatrix> CSwfShapeObject::GetMatrix() const {
  // Rotation and scale about the centre of the bounds, then the translation. Intermediate
  // terms are rounded to single precision; products of two of them are exact in double.
  const int cx = TruncToInt((static_cast<double>(m_nLeft) + m_nRight) * 0.5);
  const int cy = TruncToInt((static_cast<double>(m_nTop) + m_nBottom) * 0.5);
  const auto sx = static_cast<float>(m_nScaleX / 65536.0);
  const auto sy = static_cast<float>(m_nScaleY / 65536.0);
  // Converts 16.16 degrees to radians: 90 degrees is stored as 5898240, which gives 90.0 and then
  // about 1.5708.
  const double theta = m_nRotation / 65536.0 * 0.017453292519943295;
  const double cosT = std::cos(theta);
  const double sinT = std::sin(theta);
  const auto a = static_cast<float>(sx * cosT);
  const auto b = static_cast<float>(sx * sinT);
  const auto c = static_cast<float>(-(sy * sinT));
  const auto d = static_cast<float>(sy * cosT);
  const auto u = static_cast<float>(cosT * cx - sinT * cy);
  const auto v = static_cast<float>(sinT * cx + cosT * cy);

  CSwfMatrix m;
  m.m_bHasScale = true;
  m.m_nScaleX = TruncToInt(static_cast<double>(a) * 65536.0);
  m.m_nScaleY = TruncToInt(static_cast<double>(d) * 65536.0);
  m.m_bHasRotate = true;
  m.m_nRotateSkew0 = TruncToInt(static_cast<double>(b) * 65536.0);
  m.m_nRotateSkew1 = TruncToInt(static_cast<double>(c) * 65536.0);
  // The sum is formed in 64 bits so that a large offset and centre do not overflow int on the way.
  // Without rotation, bounds of 0 to 200 at scale 2.0 give cx = 100 and u = 100, so the result is
  // 0 + 100 - 200 = -100, and x = 100 maps to 200 - 100 = 100 again.
  m.m_nTranslateX = static_cast<int>(static_cast<std::int64_t>(m_nX) + cx -
                                     TruncToInt(static_cast<double>(sx) * static_cast<double>(u)));
  m.m_nTranslateY = static_cast<int>(static_cast<std::int64_t>(m_nY) + cy -
                                     TruncToInt(static_cast<double>(sy) * static_cast<double>(v)));
  return m;
}

std::optional<CSwfColorTransform> CSwfShapeObject::GetColorTransform() const {
  // -1 is the marker for no transform; 0 is a real opacity and yields an alpha term of 0.
  if (m_nAlpha == -1)
    return std::nullopt;
  return CSwfColorTransform::ForAlphaPercent(m_nAlpha);
}

// Leaves m_bDefined alone, unlike the setters below, so an object that is already defined goes on
// using its existing definition.
void CSwfShapeObject::SetBounds(int left, int top, int right, int bottom) {
  m_nLeft = left;
  m_nTop = top;
  m_nRight = right;
  m_nBottom = bottom;
}

// Does not touch m_nFillKind: after SetGradient the colour is stored, but the gradient is still
// what gets drawn.
void CSwfShapeObject::SetFillColor(CSwfRgba rgba) {
  m_rgbaFill = rgba;
  m_bDefined = false;
}

void CSwfShapeObject::SetLineColor(CSwfRgba rgba) {
  m_rgbaLine = rgba;
  m_bDefined = false;
}

// The matrix is computed from the bounds at the time of the call and is not updated by a later
// SetBounds. Bounds of 0 to 1999 give a raw scale of 2000, so the gradient square covers 1000
// twips around the centre at 999.
void CSwfShapeObject::SetGradient(CSwfRgba from, CSwfRgba to) {
  m_nFillKind = kFillLinearGradient;
  // Raw 16.16 scale of (width + 1)/65536: the 32768-twip gradient square spans the middle
  // half of the box.
  m_gradientMatrix = CSwfMatrix::Scale(m_nRight - m_nLeft + 1, m_nBottom - m_nTop + 1,
                                       (m_nLeft + m_nRight) / 2, (m_nTop + m_nBottom) / 2);
  // A gradient is two records; setting it again replaces them rather than adding a second
  // pair with out-of-order ratios.
  m_gradient = {{0, from}, {255, to}};
  m_bDefined = false;
}
