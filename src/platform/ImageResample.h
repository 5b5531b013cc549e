#pragma once

#include <cstdint>
#include <vector>

// Operations on packed 8-bit RGB pixels (rows top to bottom, no padding).

// Resizes to exactly newWidth x newHeight with a Mitchell filter when shrinking and a
// Catmull-Rom filter when enlarging, on the stored (gamma-encoded) values. False when a size
// is not positive or the buffer does not hold width x height pixels.
bool ResampleRgb(const std::vector<std::uint8_t>& pixels, int width, int height, int newWidth, int newHeight,
                 std::vector<std::uint8_t>& out);

// Turns and mirrors the pixels as the EXIF orientation (1..8) asks, so the picture stands
// upright; swaps width and height for orientations 5..8. Other values leave the pixels.
void OrientRgb(std::vector<std::uint8_t>& pixels, int& width, int& height, int orientation);

// The same for one plane of 8-bit samples (width x height, rows stride bytes apart) into out,
// packed (no padding); outWidth and outHeight are its size. Orientations outside 2..8 copy.
void OrientPlane(const std::uint8_t* plane, int width, int height, int stride, int orientation,
                 std::vector<std::uint8_t>& out, int& outWidth, int& outHeight);
