#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The JPEG a movie shows for a picture: source decoded (at the smallest scale that still
// covers the target), resampled to exactly width x height and encoded at quality (0..100).
// Kept in the program's media cache under a key of the source bytes and every parameter, so
// a picture made once is not made again while its source and settings stay the same. The
// bytes are the same whether they come from the cache or not. False (out empty) when the
// source is not a picture or the size is not positive.
bool MakeMovieJpeg(std::span<const std::uint8_t> source, int width, int height, int quality,
                   std::vector<std::uint8_t>& out);

// The same without the cache: what a cache entry holds.
bool EncodeMovieJpeg(std::span<const std::uint8_t> source, int width, int height, int quality,
                     std::vector<std::uint8_t>& out);
