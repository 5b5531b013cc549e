/*
 * Computes where a cell's parts lie and how a picture is scaled into an area, in rectangles whose
 * right and bottom edges are exclusive. It is plain integer arithmetic without state.
 */
#include "explorer/ThumbnailGeometry.h"

#include <cstdint>

SCellGeometry CellGeometry(int nWidth, int nHeight, bool bShowNames) {
  SCellGeometry g;
  g.m_rcInner = {kCellInset, 2 * kCellInset, nWidth - kCellInset, nHeight - kCellInset};
  const SBoxRect& in = g.m_rcInner;
  g.m_rcPicture = {in.m_nLeft + 3, in.m_nTop + 3, in.m_nRight - 3, in.m_nBottom - (bShowNames ? 21 : 3)};
  g.m_rcName = {in.m_nLeft + 2, in.m_nBottom - 19, in.m_nRight - 2, in.m_nBottom - 2};
  return g;
}

void HalveLargePicture(int& nWidth, int& nHeight) {
  if (nWidth > kHalveAbove || nHeight > kHalveAbove) {
    nWidth /= 2;
    nHeight /= 2;
  }
}

SBoxRect FitIntoArea(int nPictureWidth, int nPictureHeight, const SBoxRect& area) {
  const std::int64_t aw = area.m_nRight - area.m_nLeft, ah = area.m_nBottom - area.m_nTop;
  if (nPictureWidth <= 0 || nPictureHeight <= 0 || aw <= 0 || ah <= 0)
    return {area.m_nLeft, area.m_nTop, area.m_nLeft, area.m_nTop};
  std::int64_t w = aw, h = ah;
  // Cross-multiplied in 64 bits to compare the shapes without division or overflow. A 200 x 100
  // picture in a 100 x 100 area fits by width: h = 100 * 100 / 200 = 50, top = 25.
  if (aw * nPictureHeight > nPictureWidth * ah) // the area is relatively wider: fit by height
    w = ah * nPictureWidth / nPictureHeight;
  else
    h = aw * nPictureHeight / nPictureWidth;
  const auto left = static_cast<std::int32_t>(area.m_nLeft + (aw - w) / 2);
  const auto top = static_cast<std::int32_t>(area.m_nTop + (ah - h) / 2);
  return {left, top, left + static_cast<std::int32_t>(w), top + static_cast<std::int32_t>(h)};
}
