#pragma once

#include "SwfObject.h"
#include "SwfRecords.h"
#include "SwfShapeRecords.h"
#include "SwfStyles.h"

#include <vector>

// A display object drawn as one DefineShape3: bounds, fill, outline, and a transform applied
// at every placement (rotation and scale about the centre of the bounds, then translation).
// All coordinates are twips; y points down.
class CSwfShapeObject : public CSwfObject {
public:
  enum EFillKind { kFillSolid = 1, kFillLinearGradient = 2, kFillRadialGradient = 3, kFillBitmap = 4 };

  CSwfShapeObject(int left, int top, int right, int bottom);

  void Place(CSwfFrame* frame, CSwfMovie* movie) override;
  bool HasMatrix() const override;
  std::optional<CSwfMatrix> GetMatrix() const override;
  std::optional<CSwfColorTransform> GetColorTransform() const override;

  void SetBounds(int left, int top, int right, int bottom);
  // The setters below make the next Place emit a new definition with a new character id.
  void SetFillColor(CSwfRgba rgba);
  void SetLineColor(CSwfRgba rgba);
  // A linear gradient from the first colour at the left quarter of the box to the second at
  // the right quarter.
  void SetGradient(CSwfRgba from, CSwfRgba to);

  int m_nLeft, m_nTop, m_nRight, m_nBottom;
  int m_nLineWidth = 20; // twips; 0 or less draws no outline
  CSwfRgba m_rgbaLine{0, 0, 0, 255};
  int m_nFillKind = kFillSolid;
  CSwfRgba m_rgbaFill{255, 255, 255, 255};
  CSwfMatrix m_gradientMatrix;
  std::vector<CSwfGradientRecord> m_gradient;
  int m_nX = 0; // translation, twips
  int m_nY = 0;
  int m_nRotation = 0;     // degrees, 16.16 fixed point
  int m_nScaleX = 0x10000; // 16.16 fixed point
  int m_nScaleY = 0x10000;
  int m_nAlpha = -1; // opacity in percent; -1 places without a colour transform
  int m_nFillStyleIndex = 1;
  int m_nLineStyleIndex = 1;

protected:
  // Adds the fill styles of a new definition and sets m_nFillStyleIndex. Fill kinds that need
  // tags of their own (bitmaps) append them to the frame here, ahead of the shape.
  virtual void AddFillStyles(CSwfShapeStyles& styles, CSwfFrame* frame);
  // Adds the shape records of a new definition, the end record last.
  virtual void AddShapeRecords(CSwfShapeRecords& records) = 0;
  // The opening style change: move to (x, y) selecting the fill and line styles.
  void AddFirstMove(CSwfShapeRecords& records, int x, int y) const;
};
