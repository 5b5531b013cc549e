#pragma once

#include <cstdint>
#include <functional>
#include <span>

// What the segments in front of a JPEG's first scan say about how to show the picture.
struct CJpegMarkerInfo {
  int m_nOrientation = 1;       // EXIF orientation 1..8; 1 when absent or unreadable
  bool m_bInvertedCmyk = false; // an APP14 colour segment: CMYK samples are stored inverted
};

// Walks the segments from SOI up to the first scan. Damaged or missing segments leave the
// defaults; never reads outside the bytes.
CJpegMarkerInfo ScanJpegMarkers(std::span<const std::uint8_t> jpeg);

// The orientation tag of an APP1 Exif segment's body (starting with "Exif\0\0"); 1 when it has
// none or the block is damaged.
int ReadExifOrientation(std::span<const std::uint8_t> app1);

// The body of the first Exif APP1 segment in front of the first scan (starting with
// "Exif\0\0"); empty when there is none.
std::span<const std::uint8_t> FindExifSegment(std::span<const std::uint8_t> jpeg);

// The small JPEG picture a camera stores in the Exif segment (the JPEGInterchangeFormat of the
// second image directory); empty when there is none or it lies outside the segment.
std::span<const std::uint8_t> FindExifThumbnail(std::span<const std::uint8_t> jpeg);

// Calls visit with each segment's marker and body in front of the first scan, in file order,
// until visit returns false or a segment does not fit in the bytes.
void VisitJpegSegments(
    std::span<const std::uint8_t> jpeg,
    const std::function<bool(std::uint8_t marker, std::span<const std::uint8_t> body)>& visit);
