#pragma once

#include "SwfRectObject.h"
#include "SwfTag.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// DefineBitsJPEG2: a complete JPEG stream, framed by an empty JPEG in front (FF D9 FF D8) and
// an end marker behind. The JPEG bytes stay the caller's; they must live until the movie is
// saved and go to the file without being copied.
class CSwfJpegBitmapTag final : public CSwfCharacter {
public:
  CSwfJpegBitmapTag(const void* jpegData, std::size_t jpegLength)
      : m_pData(jpegData), m_nLength(jpegLength) {}
  void Write(CSwfBuffer& out) override;

private:
  const void* m_pData;
  std::size_t m_nLength;
};

// A picture: a rectangle whose fill is the JPEG bitmap stretched over it. The bitmap is defined
// just before the shape that shows it, so its id is the lower one.
class CSwfImageObject : public CSwfRectObject {
public:
  CSwfImageObject(int left, int top, int right, int bottom, int pixelWidth, int pixelHeight,
                  const void* jpegData, std::size_t jpegLength);

  std::uint16_t GetBitmapId() const { return m_nBitmapId; }

protected:
  void AddFillStyles(CSwfShapeStyles& styles, CSwfFrame* frame) override;

private:
  int m_nPixelWidth;
  int m_nPixelHeight;
  std::unique_ptr<CSwfJpegBitmapTag> m_bitmap; // until the first definition hands it to a frame
  std::uint16_t m_nBitmapId = 0;               // once defined
};
