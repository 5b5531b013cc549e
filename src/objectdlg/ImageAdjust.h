#pragma once

#include "objectdlg/ObjectChecks.h"
#include "objectdlg/ObjectValues.h"

// The arithmetic of the "Image Adjustment" dialog over its values: the five size choices
// relative to the canvas, with or without the picture's aspect ratio, the typed sizes that
// keep it, and the OK range checks.
class CImageAdjust {
public:
  explicit CImageAdjust(CImageAdjustValues values);

  const CImageAdjustValues& Values() const { return m_values; }
  CImageAdjustValues& Values() { return m_values; }

  // The opening: "Image Size > Canvas!" as caption when the picture is larger than the canvas
  // either way; without a new size (0 either way) the choice becomes "Original Size".
  void Open();
  // A size choice: Fit, 1/2, 1/4 and Original set the new size; Defined keeps it.
  void Choose(int choice);
  // Fix Aspect Ratio changed: Fit, 1/2, 1/4 recomputed; with Defined the height follows the
  // width; Original stays.
  void SetFixAspect(bool fix);
  // A typed size: with the aspect ratio fixed the other side follows.
  void TypeNewWidth(int width);
  void TypeNewHeight(int height);
  // The new-size boxes are used only with Defined.
  bool NewSizeEditable() const { return m_values.m_nChoice == CImageAdjustValues::kDefined; }
  // OK: 0 < height < 1080, then 0 < width <= 1625; false with the message and which box is
  // at fault (true: height).
  bool CheckOk(CDlgMessage& message, bool& heightAtFault) const;

  // The picture's aspect ratio r = original width / height.
  double PictureAspect() const;
  double CanvasAspect() const;

  // The preview: in an area of the given size (x, y offsets 0), the canvas fitted and centred,
  // and the picture at the new size on the same scale, clipped to the canvas and centred on it.
  struct CPreview {
    CRect m_rcCanvas;
    CRect m_rcPicture;
    double m_dScale = 0;     // preview pixels per canvas pixel
    bool m_bCropped = false; // the scaled picture is larger than the canvas either way
  };
  CPreview Preview(int areaWidth, int areaHeight) const;

private:
  void ApplyChoice();

  CImageAdjustValues m_values;
};
