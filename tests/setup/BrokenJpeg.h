#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// JPEGs made wrong in the two ways a copied photo goes wrong, from a good one.

// The position of the first marker 0xFF kind in the JPEG, or its size when there is none.
inline std::size_t JpegMarkerAt(const std::vector<std::uint8_t>& jpeg, std::uint8_t kind) {
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == kind)
      return i;
  return jpeg.size();
}

// Cut short halfway through its scan, as a copy that did not finish leaves it: the headers
// whole, the end marker gone.
inline std::vector<std::uint8_t> CutShortJpeg(std::vector<std::uint8_t> jpeg) {
  const std::size_t scan = JpegMarkerAt(jpeg, 0xDA);
  jpeg.resize(scan + (jpeg.size() - scan) / 2);
  return jpeg;
}

// Whole, with its end marker, but its first colour component asks for a quantization table
// the file does not define: the headers read, the picture does not decode.
inline std::vector<std::uint8_t> UndecodableJpeg(std::vector<std::uint8_t> jpeg) {
  // The frame header: marker, length, precision, height, width, component count, then each
  // component's id, sampling and table.
  const std::size_t frame = JpegMarkerAt(jpeg, 0xC0);
  if (frame + 12 < jpeg.size())
    jpeg[frame + 12] = 3;
  return jpeg;
}
