#pragma once

#include <cstdint>
#include <vector>

// A JPEG as a camera writes it: an Exif segment right after the start marker with the
// orientation in the first image directory and, when thumbnail is not empty, that JPEG as the
// second directory's thumbnail. thumbnailOffsetShift moves the recorded offset (to damage it).
std::vector<std::uint8_t> WithExif(const std::vector<std::uint8_t>& jpeg, int orientation,
                                   const std::vector<std::uint8_t>& thumbnail,
                                   std::uint32_t thumbnailOffsetShift = 0);
