#include "SwfImageObject.h"

#include "SwfBuffer.h"
#include "SwfFrame.h"

#include <algorithm>

void CSwfJpegBitmapTag::Write(CSwfBuffer& out) {
  CSwfBuffer body;
  body.WriteUI16(GetId());
  for (unsigned byte : {0xFF, 0xD9, 0xFF, 0xD8})
    body.WriteUI8(byte);
  body.AddDeferred(m_pData, m_nLength);
  body.WriteUI8(0xFF);
  body.WriteUI8(0xD9);
  out.WriteTag(kSwfTagDefineBitsJPEG2, body.Length(), &body);
}

CSwfImageObject::CSwfImageObject(int left, int top, int right, int bottom, int pixelWidth, int pixelHeight,
                                 const void* jpegData, std::size_t jpegLength)
    : CSwfRectObject(left, top, right, bottom), m_nPixelWidth(pixelWidth), m_nPixelHeight(pixelHeight),
      m_bitmap(std::make_unique<CSwfJpegBitmapTag>(jpegData, jpegLength)) {
  m_nFillKind = kFillBitmap;
}

void CSwfImageObject::AddFillStyles(CSwfShapeStyles& styles, CSwfFrame* frame) {
  if (m_nFillKind != kFillBitmap) {
    CSwfRectObject::AddFillStyles(styles, frame);
    return;
  }
  if (m_bitmap) {
    CSwfJpegBitmapTag& defined = *m_bitmap;
    frame->AddTag(std::move(m_bitmap));
    m_nBitmapId = defined.GetId();
  }
  // The first fill refers to no bitmap and is never used; the second stretches the picture
  // over the (width + 1) x (height + 1) twips the rectangle's edges cover. The scale is
  // worked out in 64 bits so that boxes wider than 32767 twips still get the right factor.
  styles.m_fills.push_back(
      CSwfFillStyle::MakeClippedBitmap(0xFFFF, CSwfMatrix::Scale(0xA0000, 0xA0000, 0, 0)));
  const std::int64_t width = static_cast<std::int64_t>(m_nRight) - m_nLeft + 1;
  const std::int64_t height = static_cast<std::int64_t>(m_nBottom) - m_nTop + 1;
  const auto scaleX = static_cast<int>(width * 65536 / std::max(m_nPixelWidth, 1));
  const auto scaleY = static_cast<int>(height * 65536 / std::max(m_nPixelHeight, 1));
  styles.m_fills.push_back(
      CSwfFillStyle::MakeClippedBitmap(m_nBitmapId, CSwfMatrix::Scale(scaleX, scaleY, m_nLeft, m_nTop)));
  m_nFillStyleIndex = 2;
}
