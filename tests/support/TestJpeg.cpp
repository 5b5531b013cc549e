/*
 * Paints four vertical colour strips into an RGB buffer and compresses it in memory with
 * TurboJPEG. The library's buffer is copied into a vector and released before the result is
 * returned or an error is thrown.
 */
#include "TestJpeg.h"

#include <algorithm>
#include <stdexcept>
#include <turbojpeg.h>

std::vector<std::uint8_t> MakeTestJpeg(int width, int height, const std::uint32_t (&quarters)[4]) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // At width 200, x = 49 gives 196 / 200 = 0 and x = 50 gives 1, so each strip is 50 pixels
      // wide.
      const std::uint32_t colour = quarters[std::min(3, x * 4 / width)];
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = static_cast<unsigned char>(colour >> 16);
      p[1] = static_cast<unsigned char>(colour >> 8);
      p[2] = static_cast<unsigned char>(colour);
    }
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // Pitch 0 means tightly packed rows, and the null jpeg pointer lets the library allocate the
  // output. 4:4:4 sampling keeps colour at full resolution, which limits bleeding between strips.
  const int failed = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95,
                                 TJFLAG_ACCURATEDCT);
  std::vector<std::uint8_t> out;
  if (!failed)
    out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(handle);
  // Thrown only after both releases, so a failure leaks nothing.
  if (failed)
    throw std::runtime_error("test picture could not be encoded");
  return out;
}
