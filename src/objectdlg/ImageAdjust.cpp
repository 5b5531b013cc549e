/*
 * Computes the new size of a picture relative to its canvas, checks that size and lays out a
 * scaled preview of it. Everything works on the one set of values in m_values: Open settles the
 * starting state, then choices and typed sizes rewrite the new width and height. These setters
 * accept numbers of any range; only CheckOk judges them. Preview reads the current values and
 * changes none.
 */
#include "objectdlg/ImageAdjust.h"

#include "objectdlg/PictureConversion.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr int kTooLargeCaption = 61508; // "Image Size > Canvas!"
constexpr int kWidthRange = 61509;
constexpr int kHeightRange = 61510;

// Drops the fraction toward zero, so 99.9 gives 99. The clamp comes before the cast because
// converting a double outside int's range is undefined.
int Trunc(double value) {
  // Sizes stay within what an int holds whatever the typed numbers.
  return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

CImageAdjust::CImageAdjust(CImageAdjustValues values) : m_values(std::move(values)) {}

double CImageAdjust::PictureAspect() const {
  // A height of 0 would divide by zero; the picture then counts as square.
  if (m_values.m_nOriginalHeight == 0)
    return 1.0;
  return static_cast<double>(m_values.m_nOriginalWidth) / m_values.m_nOriginalHeight;
}

double CImageAdjust::CanvasAspect() const {
  if (m_values.m_nCanvasHeight == 0)
    return 1.0;
  // Divided as float and only then widened, so the ratio has float precision and can differ in its
  // last digits from a PictureAspect of the same shape.
  return static_cast<double>(static_cast<float>(m_values.m_nCanvasWidth) /
                             static_cast<float>(m_values.m_nCanvasHeight));
}

void CImageAdjust::Open() {
  if (m_values.m_nCanvasHeight < m_values.m_nOriginalHeight ||
      m_values.m_nCanvasWidth < m_values.m_nOriginalWidth)
    m_values.m_strCaption = std::string(ResourceString(kTooLargeCaption));
  // A size that is already present is kept as it is, without being recomputed from the stored
  // choice.
  if (m_values.m_nNewWidth == 0 || m_values.m_nNewHeight == 0)
    Choose(CImageAdjustValues::kOriginal);
}

void CImageAdjust::Choose(int choice) {
  m_values.m_nChoice = choice;
  ApplyChoice();
}

// With the aspect fixed, the side that reaches the canvas edge first is set and the other derived
// from it. A 1000x500 picture (r = 2) on an 800x600 canvas (a = 1.33) is limited by width: Fit
// gives 800x400, 1/2 gives 400x200. A 500x1000 picture (r = 0.5) is limited by height: Fit gives
// 300x600. Without the fix 1/2 gives 400x300 for both.
void CImageAdjust::ApplyChoice() {
  const double r = PictureAspect();
  const double a = CanvasAspect();
  const int wc = m_values.m_nCanvasWidth;
  const int hc = m_values.m_nCanvasHeight;
  const bool fix = m_values.m_bFixAspect != 0;
  double part = 1.0;
  switch (m_values.m_nChoice) {
  // Neither the canvas nor the fixed aspect plays a part here.
  case CImageAdjustValues::kOriginal:
    m_values.m_nNewWidth = m_values.m_nOriginalWidth;
    m_values.m_nNewHeight = m_values.m_nOriginalHeight;
    return;
  case CImageAdjustValues::kFit:
    if (!fix) {
      m_values.m_nNewWidth = wc;
      m_values.m_nNewHeight = hc;
    } else if (r > a) {
      m_values.m_nNewWidth = wc;
      m_values.m_nNewHeight = Trunc(wc / r);
    } else {
      m_values.m_nNewHeight = hc;
      m_values.m_nNewWidth = Trunc(r * hc);
    }
    return;
  case CImageAdjustValues::kHalf:
    part = 0.5;
    break;
  case CImageAdjustValues::kQuarter:
    part = 0.25;
    break;
  default: // Defined keeps the typed size
    return;
  }
  if (!fix) {
    m_values.m_nNewHeight = Trunc(hc * part);
    m_values.m_nNewWidth = Trunc(wc * part);
  } else if (r > a) {
    m_values.m_nNewWidth = Trunc(wc * part);
    // Derived from the unrounded width, so the fraction is dropped only once.
    m_values.m_nNewHeight = Trunc(wc * part / r);
  } else {
    m_values.m_nNewHeight = Trunc(hc * part);
    m_values.m_nNewWidth = Trunc(r * hc * part);
  }
}

void CImageAdjust::SetFixAspect(bool fix) {
  m_values.m_bFixAspect = fix ? 1 : 0;
  // Defined has no formula to run again, so the typed width is kept and the height adapts: 300
  // wide with a 1000x500 picture becomes 300x150. Clearing the box changes neither side.
  if (m_values.m_nChoice == CImageAdjustValues::kDefined) {
    if (fix)
      m_values.m_nNewHeight = Trunc(m_values.m_nNewWidth / PictureAspect());
  } else if (m_values.m_nChoice != CImageAdjustValues::kOriginal) {
    ApplyChoice();
  }
}

// With a 1000x500 picture and the aspect fixed, a width of 301 gives a height of 150.
void CImageAdjust::TypeNewWidth(int width) {
  m_values.m_nNewWidth = width;
  if (m_values.m_bFixAspect != 0)
    m_values.m_nNewHeight = Trunc(width / PictureAspect());
}

void CImageAdjust::TypeNewHeight(int height) {
  m_values.m_nNewHeight = height;
  if (m_values.m_bFixAspect != 0)
    m_values.m_nNewWidth = Trunc(PictureAspect() * height);
}

bool CImageAdjust::CheckOk(CDlgMessage& message, bool& heightAtFault) const {
  // Height is tested first, so when both sides are out of range only the height is reported. Both
  // outputs are written only on failure.
  if (m_values.m_nNewHeight <= 0 || m_values.m_nNewHeight > kMaxPictureHeight) {
    message = {kHeightRange, std::string(ResourceString(57344)),
               FormatText(ResourceString(kHeightRange), {std::to_string(kMaxPictureHeight)}),
               IUserDialogs::EIcon::kWarning};
    heightAtFault = true;
    return false;
  }
  if (m_values.m_nNewWidth <= 0 || m_values.m_nNewWidth > kMaxPictureWidth) {
    message = {kWidthRange, std::string(ResourceString(57344)),
               FormatText(ResourceString(kWidthRange), {std::to_string(kMaxPictureWidth)}),
               IUserDialogs::EIcon::kWarning};
    heightAtFault = false;
    return false;
  }
  return true;
}

// An 800x400 canvas in a 300x200 area has a = 2 against 1.5, so it takes the full width and
// becomes 300x150 at top 25, with scale 0.375. A new size of 400x200 then shows as 150x75 at left
// 75, top 62.
CImageAdjust::CPreview CImageAdjust::Preview(int areaWidth, int areaHeight) const {
  CPreview preview;
  // Guards the divisions below; the caller gets empty values with a scale of 0.
  if (areaWidth <= 0 || areaHeight <= 0 || m_values.m_nCanvasWidth <= 0 || m_values.m_nCanvasHeight <= 0)
    return preview;
  const double a = CanvasAspect();
  int width = areaWidth;
  int height = areaHeight;
  if (a > static_cast<double>(areaWidth) / areaHeight)
    height = Trunc(areaWidth / a);
  else
    width = Trunc(a * areaHeight);
  const int left = (areaWidth - width) / 2;
  const int top = (areaHeight - height) / 2;
  preview.m_rcCanvas = {left, top, left + width, top + height};
  // One scale serves both directions, so the picture keeps its proportions in the preview.
  preview.m_dScale = static_cast<double>(width) / m_values.m_nCanvasWidth;
  // A negative new size, which can be typed, counts as nothing to show.
  const int pictureWidth = std::max(0, Trunc(m_values.m_nNewWidth * preview.m_dScale));
  const int pictureHeight = std::max(0, Trunc(m_values.m_nNewHeight * preview.m_dScale));
  // Compared before the sizes are cut to the canvas, since afterwards neither could exceed it.
  preview.m_bCropped = pictureWidth > width || pictureHeight > height;
  const int shownWidth = std::min(pictureWidth, width);
  const int shownHeight = std::min(pictureHeight, height);
  const int pictureLeft = left + (width - shownWidth) / 2;
  const int pictureTop = top + (height - shownHeight) / 2;
  preview.m_rcPicture = {pictureLeft, pictureTop, pictureLeft + shownWidth, pictureTop + shownHeight};
  return preview;
}
