#pragma once

#include "explorer/PreviewBoxData.h"

// Where a thumbnail cell draws its parts, and how a picture fits into it.

constexpr int kCellInset = 6;
constexpr int kHalveAbove = 1600; // pictures wider or taller than this are halved first

// The parts of a cell of nWidth x nHeight: the inner rectangle (inset 6 left, right and bottom,
// 12 at the top), the picture area inside it (3 in from the left, top and right; its bottom 21
// above the inner bottom with file names, 3 without) and the name strip (19 to 2 above the
// inner bottom, 2 in from the inner sides).
struct SCellGeometry {
  SBoxRect m_rcInner;
  SBoxRect m_rcPicture;
  SBoxRect m_rcName;
};
SCellGeometry CellGeometry(int nWidth, int nHeight, bool bShowNames);

// A picture's size after the halving of large pictures: half of each side when either side
// is above 1600 pixels, else as it is.
void HalveLargePicture(int& nWidth, int& nHeight);

// The picture drawn into the area with its aspect ratio kept and centred: by the area's height
// when the area is relatively wider than the picture, else by its width. Empty for a picture
// or area without size.
SBoxRect FitIntoArea(int nPictureWidth, int nPictureHeight, const SBoxRect& area);
