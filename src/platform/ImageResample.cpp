/*
 * Scales packed RGB pictures with stb_image_resize and turns pictures upright by their EXIF
 * orientation. OrientRgb replaces the caller's pixels, while OrientPlane reads a single plane with
 * a stride and fills a separate buffer. Both walk the output and work out which source sample
 * belongs at each position. OrientRgb computes the source column and row outright; OrientPlane
 * reduces the same mapping to a start and two steps.
 */
#include "ImageResample.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
// Both defaults must come before the include below, which compiles the library's code here;
// STBIR_FILTER_DEFAULT in ResampleRgb then resolves to them.
#define STBIR_DEFAULT_FILTER_DOWNSAMPLE STBIR_FILTER_MITCHELL
#define STBIR_DEFAULT_FILTER_UPSAMPLE STBIR_FILTER_CATMULLROM
#include <stb/stb_image_resize.h>

bool ResampleRgb(const std::vector<std::uint8_t>& pixels, int width, int height, int newWidth, int newHeight,
                 std::vector<std::uint8_t>& out) {
  if (width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * height * 3)
    return false;
  // out must not be the same vector as pixels, as it is resized before pixels is read.
  out.resize(static_cast<std::size_t>(newWidth) * newHeight * 3);
  // A row stride of 0 tells the library that the rows are packed.
  return stbir_resize_uint8_generic(pixels.data(), width, height, 0, out.data(), newWidth, newHeight, 0, 3,
                                    STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                    STBIR_COLORSPACE_LINEAR, nullptr) == 1;
}

void OrientRgb(std::vector<std::uint8_t>& pixels, int& width, int& height, int orientation) {
  if (orientation < 2 || orientation > 8 || width <= 0 || height <= 0)
    return;
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const bool swap = orientation >= 5;
  const std::size_t outW = swap ? h : w, outH = swap ? w : h;
  std::vector<std::uint8_t> out(pixels.size());
  for (std::size_t y = 0; y < outH; ++y) {
    std::uint8_t* row = &out[y * outW * 3];
    for (std::size_t x = 0; x < outW; ++x) {
      // Where the pixel shown at (x, y) is stored.
      std::size_t sx = 0, sy = 0;
      switch (orientation) {
      case 2:
        sx = w - 1 - x, sy = y;
        break;
      case 3:
        sx = w - 1 - x, sy = h - 1 - y;
        break;
      case 4:
        sx = x, sy = h - 1 - y;
        break;
      case 5:
        sx = y, sy = x;
        break;
      case 6:
        // A clockwise quarter turn: of 3 x 2 pixels, the one shown at (0, 0) comes from (0, 1),
        // the bottom left.
        sx = y, sy = h - 1 - x;
        break;
      case 7:
        sx = w - 1 - y, sy = h - 1 - x;
        break;
      default:
        // A counterclockwise quarter turn: the pixel shown at (0, 0) comes from the top right.
        sx = w - 1 - y, sy = x;
        break; // 8
      }
      const std::uint8_t* from = &pixels[(sy * w + sx) * 3];
      row[x * 3] = from[0];
      row[x * 3 + 1] = from[1];
      row[x * 3 + 2] = from[2];
    }
  }
  pixels = std::move(out);
  width = static_cast<int>(outW);
  height = static_cast<int>(outH);
}

void OrientPlane(const std::uint8_t* plane, int width, int height, int stride, int orientation,
                 std::vector<std::uint8_t>& out, int& outWidth, int& outHeight) {
  const bool swap = orientation >= 5 && orientation <= 8;
  outWidth = swap ? height : width;
  outHeight = swap ? width : height;
  out.clear();
  // An empty plane leaves out empty, though the two sizes are already set.
  if (width <= 0 || height <= 0)
    return;
  out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Signed, because the steps below can be negative.
  const std::ptrdiff_t w = width, h = height, s = stride, ow = outWidth, oh = outHeight;
  // Where the sample shown at (x, y) is stored: at origin + x * dx + y * dy.
  std::ptrdiff_t origin = 0, dx = 1, dy = s;
  switch (orientation) {
  case 2:
    origin = w - 1, dx = -1, dy = s;
    break;
  case 3:
    origin = (h - 1) * s + w - 1, dx = -1, dy = -s;
    break;
  case 4:
    origin = (h - 1) * s, dx = 1, dy = -s;
    break;
  case 5:
    origin = 0, dx = s, dy = 1;
    break;
  case 6:
    // With w = 3, h = 2 and s = 4 the origin is 4, and the sample shown at (1, 2) is at 4 - 4 + 2
    // = 2, the top right one, as in OrientRgb.
    origin = (h - 1) * s, dx = -s, dy = 1;
    break;
  case 7:
    origin = (h - 1) * s + w - 1, dx = -s, dy = -1;
    break;
  case 8:
    origin = w - 1, dx = s, dy = -1;
    break;
  default:
    break;
  }
  // In tiles, so that a turn reading down the columns stays within the cache.
  constexpr std::ptrdiff_t kTile = 64;
  for (std::ptrdiff_t ty = 0; ty < oh; ty += kTile) {
    // The last tile is cut short: 100 rows are done as 0 to 63 and 64 to 99.
    const std::ptrdiff_t yEnd = std::min(oh, ty + kTile);
    for (std::ptrdiff_t tx = 0; tx < ow; tx += kTile) {
      const std::ptrdiff_t xEnd = std::min(ow, tx + kTile);
      for (std::ptrdiff_t y = ty; y < yEnd; ++y) {
        std::uint8_t* row = out.data() + y * ow;
        const std::uint8_t* from = plane + origin + y * dy + tx * dx;
        for (std::ptrdiff_t x = tx; x < xEnd; ++x, from += dx)
          row[x] = *from;
      }
    }
  }
}
