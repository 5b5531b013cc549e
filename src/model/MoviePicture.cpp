#include "model/MoviePicture.h"

#include "model/MediaCache.h"
#include "platform/CxImage.h"

#include <string>

namespace {
// Changes whenever the way a movie picture is made changes its bytes (decoder scale, filter,
// encoder settings), so entries made the old way are not found.
constexpr std::uint32_t kMoviePictureVersion = 1;
} // namespace

bool EncodeMovieJpeg(std::span<const std::uint8_t> source, int width, int height, int quality,
                     std::vector<std::uint8_t>& out) {
  out.clear();
  if (width <= 0 || height <= 0)
    return false;
  CxImage picture;
  // The decode may already shrink a large picture towards the target; Resample gives the exact size.
  if (!picture.LoadMemory(source, width, height) || !picture.IsValid())
    return false;
  if ((picture.GetWidth() != width || picture.GetHeight() != height) && !picture.Resample(width, height, 1))
    return false;
  picture.SetJpegQuality(quality);
  if (!picture.EncodeJpeg(out)) {
    out.clear();
    return false;
  }
  return true;
}

bool MakeMovieJpeg(std::span<const std::uint8_t> source, int width, int height, int quality,
                   std::vector<std::uint8_t>& out) {
  out.clear();
  if (width <= 0 || height <= 0)
    return false;
  const std::string key = CMediaKeyBuilder("movie picture", kMoviePictureVersion)
                              .Add(std::int64_t{width})
                              .Add(std::int64_t{height})
                              .Add(std::int64_t{quality})
                              .Add(source)
                              .Finish();
  return CMediaCache::Shared().FindOrMake(key, out, [&](std::vector<std::uint8_t>& made) {
    return EncodeMovieJpeg(source, width, height, quality, made);
  });
}
