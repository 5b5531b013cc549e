#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Colour profiles of pictures: found in the files that carry them, and applied so that the
// pixels the rest of the program sees are sRGB.

// Converts packed 8-bit RGB pixels from the colours of an RGB ICC profile to sRGB. Pixels are
// left as they are (true) when the profile is empty or describes sRGB itself; false, pixels
// unchanged, when the profile is damaged or not an RGB profile.
bool ConvertToSrgb(std::vector<std::uint8_t>& rgb, std::span<const std::uint8_t> icc);

// An RGB ICC profile for a picture whose colours are given by code numbers instead of a
// profile (the nclx colour description of HEIF files): the colour primaries and the transfer
// characteristics as those descriptions number them (1 the primaries of sRGB, 9 BT.2020, 12
// Display P3; 13 the curve of sRGB, 1 that of HDTV, 8 linear). Unspecified primaries (2) are
// sRGB's, an unspecified curve (2) is sRGB's. Empty, so that the pixels are taken as sRGB, when
// the codes describe sRGB or name a curve we do not model (the HDR curves among them).
std::vector<std::uint8_t> ProfileOfColourCodes(int primaries, int transfer);

// The ICC profile a JPEG carries in its APP2 "ICC_PROFILE" segments, put together in their
// order; empty when there is none or the segments do not make a whole profile.
std::vector<std::uint8_t> ReadJpegIccProfile(std::span<const std::uint8_t> jpeg);
// The ICC profile of a PNG's iCCP chunk, inflated; empty when none or damaged.
std::vector<std::uint8_t> ReadPngIccProfile(std::span<const std::uint8_t> png);
