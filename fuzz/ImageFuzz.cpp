// Feeds arbitrary bytes to the picture decoders (JPEG with its EXIF and colour profile
// segments, PNG, BMP, GIF, TIFF, ICO, WebP, HEIF)
// and checks what a valid picture looks like; then shrinks and re-encodes it as the movie
// path does.
#include "FuzzCheck.h"
#include "platform/CxImage.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  // The first byte picks a fit box, so scaled decoding is reached too.
  const int fit = size > 0 ? (data[0] & 3) * 8 : 0;
  CxImage image;
  const bool loaded = image.LoadMemory(input, fit, fit);
  Check(loaded == image.IsValid());
  if (!loaded)
    return 0;
  const auto width = static_cast<std::int64_t>(image.GetWidth());
  const auto height = static_cast<std::int64_t>(image.GetHeight());
  Check(width > 0 && height > 0 && width * height <= CxImage::kMaxPixels);
  Check(image.GetPixels().size() == static_cast<std::size_t>(width * height * 3));
  if (width * height > 4'000'000)
    return 0; // decoding such a picture is the point; re-encoding it only costs time
  Check(image.Resample(7, 5, 1));
  Check(image.GetWidth() == 7 && image.GetHeight() == 5);
  image.SetJpegQuality(data[size - 1] % 101);
  std::vector<std::uint8_t> jpeg;
  Check(image.EncodeJpeg(jpeg) && jpeg.size() > 4 && jpeg[0] == 0xFF && jpeg[1] == 0xD8);
  return 0;
}
