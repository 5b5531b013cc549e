#pragma once

#include <cstdint>
#include <vector>

// A glyph's outline as the font's rasteriser describes it: coordinates are 16.16 fixed-point
// device units with y pointing up, the origin on the baseline at the pen position.
struct CFixedPoint {
  std::int32_t m_nX = 0;
  std::int32_t m_nY = 0;

  friend bool operator==(const CFixedPoint&, const CFixedPoint&) = default;
};

// One run of a contour. A line record lists on-curve points, each the end of a straight segment.
// A quadratic spline record lists off-curve control points followed by one on-curve point;
// between two consecutive control points lies an implied on-curve point, their midpoint, which
// is not stored. Each record continues from where the previous one ended.
struct CGlyphRecord {
  enum EKind { kLine = 1, kQSpline = 2, kCSpline = 3 };

  EKind m_nKind = kLine;
  std::vector<CFixedPoint> m_points;
};

// A closed contour: its start point and its records. The segment from the last record's end
// back to the start is implied.
struct CGlyphContour {
  CFixedPoint m_start;
  std::vector<CGlyphRecord> m_records;
};

struct CGlyphOutline {
  std::vector<CGlyphContour> m_contours;
};

// Point kinds of a scalable outline as FreeType tags them (the low two bits of a tag).
enum EOutlinePointKind : unsigned char { kPointConic = 0, kPointOn = 1, kPointCubic = 2 };

// Builds an outline from a scalable outline's points (16.16, y up), their kinds, and the index
// of the last point of each contour. A contour whose first point is a control point starts at
// its last point when that one is on the curve, else (both quadratic controls) at the midpoint
// of the last and first points.
// Each cubic segment becomes quadratic spline records, one per piece, that stay within
// cubicTolerance device units of it; a cubic segment's end points are kept exactly. Returns
// false, with the outline empty, when the points do not form contours (bad contour ends, a
// cubic segment without exactly two control points, a quadratic and a cubic control in a row).
bool BuildGlyphOutline(const std::vector<CFixedPoint>& points, const std::vector<unsigned char>& kinds,
                       const std::vector<int>& contourEnds, CGlyphOutline& outline,
                       double cubicTolerance = 0.25);
