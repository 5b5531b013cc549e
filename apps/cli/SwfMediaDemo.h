#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The media demonstration movie: a picture fading in, a title and a subtitle drawn from glyph
// outlines in two fonts (the title with a gradient fill and an outline), a looping sound, and
// a panel of three buttons (rewind, play, stop). It stops on its last frame.
class CSwfMediaDemo {
public:
  static constexpr int kWidthPixels = 480;
  static constexpr int kHeightPixels = 360;
  static constexpr int kFrameRate = 12;
  static constexpr int kFrames = 36;
  static constexpr std::uint32_t kBackground = 0x00F8F4EC; // COLORREF: warm white

  // Where things stand, in pixels (left, top, right, bottom).
  static constexpr int kPicture[4] = {20, 20, 260, 180};
  static constexpr int kTitle[4] = {275, 40, 475, 100};
  static constexpr int kSubtitle[4] = {275, 110, 475, 140};
  static constexpr int kButtons[3][4] = {{170, 290, 210, 330}, {220, 290, 260, 330}, {270, 290, 310, 330}};

  // Builds and writes the movie with the sound file given; false with a reason when it could
  // not be written.
  bool Save(const char* path, const std::string& soundFile, std::string& error);
};
