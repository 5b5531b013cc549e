/*
 * Draws a fixed RGB picture pixel by pixel in memory and compresses it to JPEG with TurboJPEG.
 */
#include "DemoPicture.h"

#include <turbojpeg.h>

std::vector<std::uint8_t> CDemoPicture::EncodeJpeg() {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      const int dx = x - kSunX, dy = y - kSunY;
      // The sun is tested first so that it covers the sky. Comparing squares, here with 576,
      // avoids a root.
      if (dx * dx + dy * dy <= kSunRadius * kSunRadius) {
        p[0] = 255, p[1] = 210, p[2] = 40;
      } else if (y < kHorizon) {
        // The last sky row, 99, gives 139 and 209, so both sums fit a byte.
        p[0] = static_cast<unsigned char>(40 + y);
        p[1] = static_cast<unsigned char>(110 + y);
        p[2] = 230;
      } else {
        p[0] = 50, p[1] = static_cast<unsigned char>(150 - (y - kHorizon) / 2), p[2] = 40;
      }
    }
  }
  std::vector<std::uint8_t> out;
  tjhandle handle = tjInitCompress();
  if (!handle)
    return out;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(handle, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0) == 0)
    out.assign(jpeg, jpeg + size);
  // TurboJPEG allocated this buffer, so tjFree must release it, after the bytes are copied.
  tjFree(jpeg);
  tjDestroy(handle);
  return out;
}
