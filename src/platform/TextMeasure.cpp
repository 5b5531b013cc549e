/*
 * Sizes a font on the screen's pixel grid and measures one decoded line with a face opened just
 * for that call.
 */
#include "TextMeasure.h"

#include "MulDiv.h"
#include "Screen.h"
#include "Utf8.h"

#include <cstdint>

int PointSizeToTwipEm(int pointSize) {
  const int pixels = MulDiv(pointSize, GetScreenDpi(), 72);
  // 12 points at 96 dpi are 16 pixels, so 320 twips; 64 bits keep the product from overflowing.
  const std::int64_t em = 20 * static_cast<std::int64_t>(pixels);
  return em >= 1 && em <= CFontFace::kMaxEmHeight ? static_cast<int>(em) : 0;
}

bool MeasureTextBox(std::string_view faceName, int pointSize, bool bold, bool italic, std::string_view text,
                    CTextExtent& extent, bool* fallback) {
  extent = CTextExtent{};
  if (fallback)
    *fallback = false;
  CFontFace face;
  if (!face.Open(faceName, PointSizeToTwipEm(pointSize), bold, italic))
    return false;
  if (fallback)
    *fallback = face.IsFallback();
  extent = face.MeasureText(DecodeUtf8(text));
  return true;
}
