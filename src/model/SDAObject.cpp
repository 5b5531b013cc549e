/*
 * Turns an object's alignment, scale and effect codes into a box and a pair of timeline instances,
 * and works out how a copy carries the effect on. MeasureBox gives the size, PlaceBox aligns it on
 * the canvas, and ComputeSize and UpdateBox store the two results, in that order. AddToTimeline
 * measures and places afresh, whereas CopyTo reuses the stored box when it is filled. Boxes are in
 * twips, 20 to the pixel; offsets, moving distances and timeline positions are in pixels.
 */
#include "model/SDAObject.h"

#include "model/FlashManager.h"
#include "model/MovieTimelineData.h"
#include "model/SDAData.h"
#include "platform/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// The canvas of a new project, for objects not yet given an owner.
constexpr int kDefaultCanvasWidth = 460;
constexpr int kDefaultCanvasHeight = 345;
// Distance of a left/top/right/bottom aligned box from the canvas edge.
constexpr int kCanvasMargin = 100; // twips
// The sizing extremes: the big end and the invisible end.
constexpr float kBigScale = 3.0f;
constexpr float kInvisibleScale = 0.0f;
constexpr float kSpinDegrees = 360.0f;

// Boxes and positions come from project files and may hold anything; arithmetic is done wide
// and brought back into range.
std::int32_t Clamp32(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// Converting a double that does not fit an integer is undefined in C++, so the limits are tested
// first. Infinities and NaN give 0.
std::int32_t Truncate32(double value) {
  if (!std::isfinite(value))
    return 0;
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value); // truncates toward zero
}

// Start of a box of the given size along a canvas side: alignment 0 near edge, 2 far edge,
// 3 at offset pixels, anything else centred.
std::int32_t PlaceAlong(int align, std::int64_t canvas, std::int64_t size, std::int64_t offset) {
  switch (align) {
  case kAlignNear:
    return kCanvasMargin;
  case kAlignFar:
    return Clamp32(canvas - size - kCanvasMargin);
  case kAlignDefined:
    return Clamp32(offset * 20);
  default:
    return Clamp32((canvas - size) / 2);
  }
}

// Half of what scaling adds to the extent, truncated.
std::int32_t HalfGrowth(std::int64_t extent, float scale) {
  return Truncate32(static_cast<double>(extent) * (static_cast<double>(scale) - 1.0) * 0.5);
}

// The shift keeping the aligned edge in place: the near edge for 0 and 3, the far one for 2.
std::int32_t ScaleShift(std::int64_t extent, float scale, int align) {
  if (scale == 1.0f)
    return 0;
  switch (align) {
  case kAlignNear:
  case kAlignDefined:
    return HalfGrowth(extent, scale);
  case kAlignFar:
    return Clamp32(-static_cast<std::int64_t>(HalfGrowth(extent, scale)));
  default:
    return 0;
  }
}

// Where, relative to the box, a continued copy put at a defined place must start so that it
// shows where the original (aligned by align) was shown.
std::int32_t ContinuationShift(std::int64_t extent, float scale, int align) {
  if (scale == 1.0f)
    return 0;
  switch (align) {
  case kAlignCentre:
    return Clamp32(-static_cast<std::int64_t>(HalfGrowth(extent, scale)));
  case kAlignFar:
    return Truncate32(static_cast<double>(extent) * (static_cast<double>(scale) - 1.0) * 0.5 * -2.0);
  default:
    return 0;
  }
}

} // namespace

// Each code is masked to its width, so a moving code of 9 is stored as 1. Growing (1), to own size
// (1), to its place (1) and fading out (2), the rest 0, give 1 + 4 + 512 + 16384 = 16901.
// UnpackEffects must use the same shifts.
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

int CSDAObject::GetMovingDistance(int distanceCode) {
  switch (distanceCode) {
  case 0:
    return 75;
  case 1:
    return 200;
  case 2:
    return 400;
  default:
    return 80;
  }
}

void CSDAObject::ComputeSize() {
  MeasureBox(m_pOwner, m_nBoxWidth, m_nBoxHeight);
}

// Needs the size from ComputeSize first: with the unset -1 the right edge would land one twip left
// of the left edge.
void CSDAObject::UpdateBox() {
  m_rcBox = PlaceBox(m_pOwner, m_nBoxWidth, m_nBoxHeight);
}

CRect CSDAObject::PlaceBox(const CSDAData* owner, std::int64_t width, std::int64_t height) const {
  const std::int64_t canvasWidth =
      20 * static_cast<std::int64_t>(owner ? owner->m_nCanvasWidth : kDefaultCanvasWidth);
  const std::int64_t canvasHeight =
      20 * static_cast<std::int64_t>(owner ? owner->m_nCanvasHeight : kDefaultCanvasHeight);
  CRect box;
  box.m_nLeft = PlaceAlong(m_nHAlign, canvasWidth, width, m_nX);
  box.m_nTop = PlaceAlong(m_nVAlign, canvasHeight, height, m_nY);
  // Added in 64 bits, as a start near the 32-bit limit plus a width could overflow.
  box.m_nRight = Clamp32(static_cast<std::int64_t>(box.m_nLeft) + width);
  box.m_nBottom = Clamp32(static_cast<std::int64_t>(box.m_nTop) + height);
  return box;
}

int CSDAObject::ScaleShiftX(const CRect& box) const {
  return ScaleShift(static_cast<std::int64_t>(box.m_nRight) - box.m_nLeft, m_fScaleX, m_nHAlign);
}

int CSDAObject::ScaleShiftY(const CRect& box) const {
  return ScaleShift(static_cast<std::int64_t>(box.m_nBottom) - box.m_nTop, m_fScaleY, m_nVAlign);
}

void CSDAObject::AddToTimeline(CMovieTimeline& timeline, const CSDAData* owner, int startFrame, int endFrame,
                               int depth) const {
  std::int32_t width = 0;
  std::int32_t height = 0;
  MeasureBox(owner, width, height);
  const CRect box = PlaceBox(owner, width, height);
  // Position and shift are cut to whole pixels separately: 3610 and 515 twips give 180 + 25 = 205,
  // not 206.
  const int x = box.m_nLeft / 20 + ScaleShiftX(box) / 20;
  const int y = box.m_nTop / 20 + ScaleShiftY(box) / 20;

  float startFactor = 1.0f;
  float endFactor = 1.0f;
  int startAlpha = 100;
  int endAlpha = 100;
  float endRotation = 0.0f;
  std::int64_t startX = x, startY = y, endX = x, endY = y;

  // An effect runs either from the object's normal state or towards it, so one end keeps factor 1.
  // Any sizing code other than none and grow shrinks; a reference that is neither of the two
  // changes nothing.
  if (m_nSizing != kSizingNone) {
    const bool grows = m_nSizing == kSizingGrow;
    if (m_nSizingRef == kSizingFromOwnSize)
      endFactor = grows ? kBigScale : kInvisibleScale;
    else if (m_nSizingRef == kSizingToOwnSize)
      startFactor = grows ? kInvisibleScale : kBigScale;
  }
  if (m_nMoving != kMovingNone) {
    const int d = GetMovingDistance(m_nDistance);
    if (m_nPositionRef == kMovingFromItsPlace) {
      switch (m_nMoving) {
      case kMovingRight:
        endX += d;
        break;
      case kMovingLeft:
        endX -= d;
        break;
      case kMovingUp:
        endY -= d;
        break;
      case kMovingDown:
        endY += d;
        break;
      default:
        break;
      }
    } else if (m_nPositionRef == kMovingToItsPlace) {
      // The end stays in place, so the start is moved against the direction of travel: moving
      // right by 200 to x 180 starts at -20.
      switch (m_nMoving) {
      case kMovingRight:
        startX -= d;
        break;
      case kMovingLeft:
        startX += d;
        break;
      case kMovingUp:
        startY += d;
        break;
      case kMovingDown:
        startY -= d;
        break;
      default:
        break;
      }
    }
  }
  // Any spin code other than none and clockwise turns anticlockwise.
  if (m_nSpin != kSpinNone)
    endRotation = m_nSpin == kSpinClockwise ? kSpinDegrees : -kSpinDegrees;
  if (m_nFade == kFadeIn)
    startAlpha = 0;
  else if (m_nFade != kFadeNone) // any other code fades out
    endAlpha = 0;

  const int tween = timeline.m_tweens.Add(std::make_unique<CTweenObject>(1, 1, 0));

  auto start = std::make_unique<CFOInstance>();
  start->m_nResourceId = m_nResourceId;
  start->m_nStartFrame = startFrame;
  start->m_nDepth = depth;
  start->m_nEndFrame = -1;
  // The effect's factor multiplies the object's own scale: 3 on an object scaled 0.5 shows it at
  // 1.5.
  start->m_state = CFOState(Clamp32(startX), Clamp32(startY), startFactor * m_fScaleX,
                            startFactor * m_fScaleY, 0.0f, startAlpha);
  start->m_link = CTweenData(tween, 1); // pointed at the end instance below
  // Kept because the link needs the end instance's number, which is known only after that one is
  // added, when this one has already been handed over.
  CFOInstance* startInstance = start.get();
  timeline.m_instances.Add(std::move(start));

  auto end = std::make_unique<CFOInstance>();
  end->m_nResourceId = m_nResourceId;
  end->m_nStartFrame = endFrame;
  end->m_nDepth = depth;
  // Widened before adding 1, so the highest frame number does not overflow.
  end->m_nEndFrame = Clamp32(static_cast<std::int64_t>(endFrame) + 1);
  end->m_state = CFOState(Clamp32(endX), Clamp32(endY), endFactor * m_fScaleX, endFactor * m_fScaleY,
                          endRotation, endAlpha);
  startInstance->m_link.m_nNextInstance = timeline.m_instances.Add(std::move(end));
}

void CSDAObject::CopyTo(CSDAObject* copy, CSDAData* owner, bool copyEffects, bool continueEffects) const {
  if (!copy)
    return;
  // Comes first, as the continuation below overwrites some of these codes in the copy.
  if (copyEffects)
    copy->UnpackEffects(PackEffects());
  copy->m_nKind = m_nKind;
  copy->m_nHAlign = m_nHAlign;
  copy->m_nVAlign = m_nVAlign;
  copy->m_fScaleX = m_fScaleX;
  copy->m_fScaleY = m_fScaleY;
  copy->m_nX = m_nX;
  copy->m_nY = m_nY;
  copy->m_nResourceId = m_nResourceId;
  // Must be set before ComputeSize and UpdateBox, which take the image library and canvas from the
  // copy's owner.
  copy->m_pOwner = owner;

  if (m_nBoxWidth >= 0 && m_nBoxHeight >= 0) {
    copy->m_nBoxWidth = m_nBoxWidth;
    copy->m_nBoxHeight = m_nBoxHeight;
  } else {
    copy->ComputeSize();
  }
  // A box without width or height counts as not placed yet, so it is worked out from the copy's
  // size and alignment.
  if (m_rcBox.m_nRight != m_rcBox.m_nLeft && m_rcBox.m_nBottom != m_rcBox.m_nTop)
    copy->m_rcBox = m_rcBox;
  else
    copy->UpdateBox();

  if (!continueEffects)
    return;

  // Sizing: start at the size this object ended at and return to normal from there.
  if (m_nSizing != kSizingNone) {
    if (m_nSizingRef == kSizingFromOwnSize) { // ended big (growing) or invisible (shrinking)
      copy->m_nSizing = m_nSizing == kSizingGrow ? kSizingShrink : kSizingGrow;
      copy->m_nSizingRef = kSizingToOwnSize;
    } else if (m_nSizingRef == kSizingToOwnSize) { // ended at normal size
      copy->m_nSizing = kSizingNone;
    }
  }

  // Moving: an object that ended away from its place is put where it ended, and travels on.
  if (m_nMoving != kMovingNone) {
    // A box at 3600, 2000 wide, centred, scaled 1.5 and moving right by 200 pixels ends at 3600 -
    // 500 + 4000 = 7100 twips, so the copy is put at 355 pixels. Both axes become "defined", even
    // the one that did not move, and so need the shift too.
    if (m_nPositionRef == kMovingFromItsPlace) {
      const std::int64_t d = 20 * static_cast<std::int64_t>(GetMovingDistance(m_nDistance));
      std::int64_t x =
          static_cast<std::int64_t>(copy->m_rcBox.m_nLeft) +
          ContinuationShift(static_cast<std::int64_t>(copy->m_rcBox.m_nRight) - copy->m_rcBox.m_nLeft,
                            m_fScaleX, m_nHAlign);
      std::int64_t y =
          static_cast<std::int64_t>(copy->m_rcBox.m_nTop) +
          ContinuationShift(static_cast<std::int64_t>(copy->m_rcBox.m_nBottom) - copy->m_rcBox.m_nTop,
                            m_fScaleY, m_nVAlign);
      switch (m_nMoving) {
      case kMovingRight:
        x += d;
        break;
      case kMovingLeft:
        x -= d;
        break;
      case kMovingUp:
        y -= d;
        break;
      case kMovingDown:
        y += d;
        break;
      default:
        break;
      }
      copy->m_nHAlign = kAlignDefined;
      copy->m_nVAlign = kAlignDefined;
      copy->m_nX = Clamp32(x / 20);
      copy->m_nY = Clamp32(y / 20);
    } else if (m_nPositionRef == kMovingToItsPlace) {
      // It arrived at its place, so the copy rests there.
      copy->m_nMoving = kMovingNone;
      copy->m_nPositionRef = kMovingFromItsPlace;
    }
  }

  // A spin is one full turn and ends upright, so nothing is left to continue.
  copy->m_nSpin = kSpinNone;
  // A fade-in ended visible; anything else that faded ended invisible and fades back in.
  if (m_nFade == kFadeIn)
    copy->m_nFade = kFadeNone;
  else if (m_nFade != kFadeNone)
    copy->m_nFade = kFadeIn;
}

void CSDABitmapObject::MeasureBox(const CSDAData* owner, std::int32_t& boxWidth,
                                  std::int32_t& boxHeight) const {
  int width = m_nDisplayWidth;
  int height = m_nDisplayHeight;
  // Each side falls back on its own: a width of 100 with a height of -1 keeps the 100 and looks up
  // the height alone. A negative answer from the library counts as 0.
  if (width < 0 || height < 0) {
    const CImageLibrary* images = owner ? &owner->m_movie.GetImages() : nullptr;
    if (width < 0)
      width = images ? std::max(images->GetWidth(m_nResourceId), 0) : 0;
    if (height < 0)
      height = images ? std::max(images->GetHeight(m_nResourceId), 0) : 0;
  }
  boxWidth = Clamp32(20 * static_cast<std::int64_t>(width));
  boxHeight = Clamp32(20 * static_cast<std::int64_t>(height));
}

void CSDATextObject::MeasureBox(const CSDAData*, std::int32_t& width, std::int32_t& height) const {
  CTextExtent extent;
  // The two false arguments leave out m_bBold and m_bItalic, so a change of style does not alter
  // the box.
  MeasureTextBox(m_strFont, m_nPointSize, false, false, " " + m_strText + " ", extent);
  width = extent.m_nWidth;
  height = extent.m_nHeight;
}

// Fields are copied one by one, so a new field of either subclass must be added here as well;
// Clone picks it up by itself through the copy constructor. Call this before CopyTo, which may
// measure the copy from these fields.
std::unique_ptr<CSDAObject> NewObjectLike(const CSDAObject& object) {
  if (const auto* picture = dynamic_cast<const CSDABitmapObject*>(&object)) {
    auto copy = std::make_unique<CSDABitmapObject>();
    copy->m_nImageKind = picture->m_nImageKind;
    copy->m_nDisplayWidth = picture->m_nDisplayWidth;
    copy->m_nDisplayHeight = picture->m_nDisplayHeight;
    copy->m_strImageData = picture->m_strImageData;
    copy->m_strFileName = picture->m_strFileName;
    return copy;
  }
  if (const auto* text = dynamic_cast<const CSDATextObject*>(&object)) {
    auto copy = std::make_unique<CSDATextObject>();
    copy->m_bBold = text->m_bBold;
    copy->m_bItalic = text->m_bItalic;
    copy->m_crColor = text->m_crColor;
    copy->m_nFontHeight = text->m_nFontHeight;
    copy->m_nPointSize = text->m_nPointSize;
    copy->m_strFont = text->m_strFont;
    copy->m_strText = text->m_strText;
    return copy;
  }
  // CopyPage skips the object on null.
  return nullptr;
}
