#pragma once

#include <cstdint>
#include <vector>

// The demonstration picture, drawn and encoded as a JPEG: a sky fading to pale blue above a
// green meadow, with a yellow sun in the sky.
struct CDemoPicture {
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 160;
  static constexpr int kHorizon = 100; // first row of the meadow
  static constexpr int kSunX = 180, kSunY = 45, kSunRadius = 24;

  // Empty when the picture could not be encoded.
  static std::vector<std::uint8_t> EncodeJpeg();
};
