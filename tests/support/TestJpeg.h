#pragma once

#include <cstdint>
#include <vector>

// A baseline JPEG of the given size: each quarter of the picture (left to right) filled with
// one of the four colours (0xRRGGBB), for tests that need real picture bytes.
std::vector<std::uint8_t> MakeTestJpeg(int width, int height, const std::uint32_t (&quarters)[4]);
