/*
 * Feeds hand-written contours to BuildGlyphOutline and checks the start point and the records that
 * come back. Build runs the conversion and expects success, and ExpectRecord compares a record's
 * kind and points exactly. Cubic segments are checked by distance instead: Cubic samples the true
 * curve into a polyline, and Distance measures how far the quadratic pieces stray from it. The
 * last test passes input that must be refused and expects an emptied outline.
 */
#include "platform/GlyphOutline.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// One whole unit in 16.16 fixed point, so P(5, -5) holds 327680 and -327680. Cases that write
// coordinates without P use raw units, which is how they reach odd sums.
constexpr std::int32_t kOne = 65536;

CFixedPoint P(int x, int y) {
  return {x * kOne, y * kOne};
}

// Points and kinds run in parallel. Each entry of ends is the index of a contour's last point,
// inclusive: {2, 8} splits nine points into 0 to 2 and 3 to 8.
struct CInput {
  std::vector<CFixedPoint> points;
  std::vector<unsigned char> kinds;
  std::vector<int> ends;
};

CGlyphOutline Build(const CInput& input, double tolerance = 0.25) {
  CGlyphOutline outline;
  // EXPECT is used because ASSERT cannot return from a function with a result. After a failure the
  // outline still reaches the caller, so callers assert the contour count before indexing.
  EXPECT_TRUE(BuildGlyphOutline(input.points, input.kinds, input.ends, outline, tolerance));
  return outline;
}

constexpr unsigned char On = kPointOn, Q = kPointConic, C = kPointCubic;
constexpr auto Line = CGlyphRecord::kLine;
constexpr auto Spline = CGlyphRecord::kQSpline;

void ExpectRecord(const CGlyphRecord& record, CGlyphRecord::EKind kind,
                  const std::vector<CFixedPoint>& points) {
  EXPECT_EQ(record.m_nKind, kind);
  // The sizes must match before the loop indexes both lists. A failure here leaves this helper but
  // not the calling test.
  ASSERT_EQ(record.m_points.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(record.m_points[i].m_nX, points[i].m_nX) << i;
    EXPECT_EQ(record.m_points[i].m_nY, points[i].m_nY) << i;
  }
}

struct CVec {
  double x, y;
};
// The point at t in Bernstein form. The result stays in raw fixed-point units, so distances taken
// from it are divided by kOne before they meet a tolerance.
CVec Cubic(CFixedPoint a, CFixedPoint b, CFixedPoint c, CFixedPoint d, double t) {
  const double u = 1 - t;
  return {u * u * u * a.m_nX + 3 * u * u * t * b.m_nX + 3 * u * t * t * c.m_nX + t * t * t * d.m_nX,
          u * u * u * a.m_nY + 3 * u * u * t * b.m_nY + 3 * u * t * t * c.m_nY + t * t * t * d.m_nY};
}

// Distance from p to the polyline through the points.
double Distance(const std::vector<CVec>& line, CVec p) {
  double nearest = 1e300;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const CVec a = line[i], b = line[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    // t is the projection of p onto the segment. A segment of no length uses its first end, which
    // avoids dividing by zero.
    double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
    // Without the clamp the distance would be to the endless line through the segment, which may
    // pass closer to p than the segment does.
    t = std::clamp(t, 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return nearest;
}
} // namespace

TEST(GlyphOutlineTest, OnCurvePointsRunTogetherIntoLineRecords) {
  // A triangle and a second contour: a line run, a spline, and a line again.
  const CGlyphOutline outline = Build({{P(0, 0), P(0, 10), P(10, 0), //
                                        P(20, 0), P(20, 10), P(30, 10), P(40, 15), P(30, 0), P(25, 0)},
                                       {On, On, On, On, On, On, Q, On, On},
                                       {2, 8}});
  ASSERT_EQ(outline.m_contours.size(), 2u);
  const CGlyphContour& triangle = outline.m_contours[0];
  EXPECT_EQ(triangle.m_start, P(0, 0));
  ASSERT_EQ(triangle.m_records.size(), 1u);
  ExpectRecord(triangle.m_records[0], Line, {P(0, 10), P(10, 0)}); // back to the start is implied

  const CGlyphContour& second = outline.m_contours[1];
  EXPECT_EQ(second.m_start, P(20, 0));
  ASSERT_EQ(second.m_records.size(), 3u);
  ExpectRecord(second.m_records[0], Line, {P(20, 10), P(30, 10)});
  // The off-curve point ends the line run. The spline stores its control and its end, and the
  // on-curve point after that opens a new line record.
  ExpectRecord(second.m_records[1], Spline, {P(40, 15), P(30, 0)});
  ExpectRecord(second.m_records[2], Line, {P(25, 0)});
}

TEST(GlyphOutlineTest, ConsecutiveControlPointsShareOneSplineWithoutTheImpliedPoints) {
  // on, off, off, off, on: one record of three controls and the end; then a spline that ends
  // back at the start, which is then stored.
  const CGlyphOutline outline =
      Build({{P(0, 0), P(0, 10), P(5, 15), P(10, 10), P(10, 0), P(5, -5)}, {On, Q, Q, Q, On, Q}, {5}});
  ASSERT_EQ(outline.m_contours.size(), 1u);
  const CGlyphContour& contour = outline.m_contours[0];
  EXPECT_EQ(contour.m_start, P(0, 0));
  ASSERT_EQ(contour.m_records.size(), 2u);
  // The on-curve point implied between (0,10) and (5,15) would be (2.5,12.5); it must not appear
  // among the stored points.
  ExpectRecord(contour.m_records[0], Spline, {P(0, 10), P(5, 15), P(10, 10), P(10, 0)});
  ExpectRecord(contour.m_records[1], Spline, {P(5, -5), P(0, 0)});
}

TEST(GlyphOutlineTest, ContoursStartingOnAControlPoint) {
  struct Case {
    const char* name;
    CInput input;
    CFixedPoint start;
    std::vector<CGlyphRecord> records;
  };
  // The start is the last point if that is on the curve, otherwise the midpoint of the last and
  // first controls. For (-6,-1) and (1,3) the sums are -5 and 2, giving -2 and 1, where rounding
  // down would give -3. The cubic case expects one control at (3 * (10 + 20) - 0 - 30) / 4 = 15.
  const Case cases[] = {
      {"last point on the curve: start there",
       {{P(0, 10), P(10, 10), P(10, 0), P(0, 0)}, {Q, On, On, On}, {3}},
       P(0, 0),
       {{Spline, {P(0, 10), P(10, 10)}}, {Line, {P(10, 0)}}}},
      {"all control points: start between the last and the first",
       {{P(0, 10), P(10, 10), P(10, 0), P(0, 0)}, {Q, Q, Q, Q}, {3}},
       P(0, 5),
       {{Spline, {P(0, 10), P(10, 10), P(10, 0), P(0, 0), P(0, 5)}}}},
      {"a midpoint of odd sums rounds toward zero",
       {{{1, 3}, {4, 8}, {-6, -1}}, {Q, Q, Q}, {2}},
       {-2, 1},
       {{Spline, {{1, 3}, {4, 8}, {-6, -1}, {-2, 1}}}}},
      {"a cubic control first, an on-curve point last",
       {{P(10, 0), P(20, 0), P(30, 0), P(0, 0)}, {C, C, On, On}, {3}},
       P(0, 0),
       {{Spline, {P(15, 0), P(30, 0)}}}},
      {"control points first and last, an on-curve point between",
       {{{0, 0}, {3, 7}, {9, 9}}, {Q, On, Q}, {2}},
       {4, 4},
       {{Spline, {{0, 0}, {3, 7}}}, {Spline, {{9, 9}, {4, 4}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CGlyphOutline outline = Build(c.input);
    ASSERT_EQ(outline.m_contours.size(), 1u);
    EXPECT_EQ(outline.m_contours[0].m_start, c.start);
    ASSERT_EQ(outline.m_contours[0].m_records.size(), c.records.size());
    for (std::size_t i = 0; i < c.records.size(); ++i)
      ExpectRecord(outline.m_contours[0].m_records[i], c.records[i].m_nKind, c.records[i].m_points);
  }
}

TEST(GlyphOutlineTest, CubicSegmentsBecomeQuadraticPiecesWithinTheTolerance) {
  // A quarter-circle-like cubic from (0,0) to (100,100), then a line back, at two tolerances.
  const CFixedPoint a = P(0, 0), b = P(0, 55), c = P(45, 100), d = P(100, 100);
  // 2001 samples make the polyline follow the cubic so closely that its own error is negligible
  // beside the tolerances.
  std::vector<CVec> curve;
  for (int i = 0; i <= 2000; ++i)
    curve.push_back(Cubic(a, b, c, d, i / 2000.0));
  std::size_t coarsePieces = 0;
  // The coarse tolerance has to come first, because its piece count is what the finer run is
  // compared with.
  for (const double tolerance : {0.25, 0.01}) {
    SCOPED_TRACE(tolerance);
    const CGlyphOutline outline = Build({{a, b, c, d}, {On, C, C, On}, {3}}, tolerance);
    ASSERT_EQ(outline.m_contours.size(), 1u);
    const auto& records = outline.m_contours[0].m_records;
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.back().m_points.back(), d) << "the end point is kept exactly";
    // A record does not hold its own start, so each piece begins where the one before it ended.
    CFixedPoint from = a;
    for (const CGlyphRecord& record : records) {
      ASSERT_EQ(record.m_nKind, Spline);
      ASSERT_EQ(record.m_points.size(), 2u) << "each piece is a spline of its own";
      // Points along the piece lie within the tolerance of the cubic.
      for (double s = 0; s <= 1.0; s += 0.125) {
        const double u = 1 - s;
        const CFixedPoint q = record.m_points[0], e = record.m_points[1];
        const CVec p{u * u * from.m_nX + 2 * u * s * q.m_nX + s * s * e.m_nX,
                     u * u * from.m_nY + 2 * u * s * q.m_nY + s * s * e.m_nY};
        EXPECT_LE(Distance(curve, p) / kOne, tolerance) << "s = " << s;
      }
      from = record.m_points[1];
    }
    if (tolerance == 0.25)
      coarsePieces = records.size();
    else
      EXPECT_GT(records.size(), coarsePieces);
  }
}

TEST(GlyphOutlineTest, StraightCubicIsOnePieceAndAClosingCubicEndsAtTheStart) {
  const CGlyphOutline outline =
      Build({{P(0, 0), P(30, 0), P(60, 0), P(90, 0), P(90, 50), P(60, 80), P(10, 40)},
             {On, C, C, On, On, C, C},
             {6}});
  ASSERT_EQ(outline.m_contours.size(), 1u);
  const auto& records = outline.m_contours[0].m_records;
  ASSERT_GE(records.size(), 3u);
  // The controls at 30 and 60 lie on the straight line from 0 to 90, so a single quadratic fits
  // exactly, with its control at (3 * (30 + 60) - 0 - 90) / 4 = 45.
  ExpectRecord(records[0], Spline, {P(45, 0), P(90, 0)});
  ExpectRecord(records[1], Line, {P(90, 50)});
  for (std::size_t i = 2; i < records.size(); ++i)
    EXPECT_EQ(records[i].m_nKind, Spline);
  // The contour ends on two cubic controls, so its last segment runs to the start point, and that
  // point is stored.
  EXPECT_EQ(records.back().m_points.back(), P(0, 0));
}

TEST(GlyphOutlineTest, PointsThatFormNoContoursAreRefused) {
  struct Case {
    const char* name;
    CInput input;
  };
  // Cubic controls must come in pairs between on-curve points, and a pair may not be mixed with a
  // quadratic control. With two points the highest valid contour end is 1, so 2 is refused.
  const Case cases[] = {
      {"contour end past the points", {{P(0, 0), P(1, 1)}, {On, On}, {2}}},
      {"contour ends out of order", {{P(0, 0), P(1, 1), P(2, 2)}, {On, On, On}, {1, 0}}},
      {"one cubic control", {{P(0, 0), P(1, 1), P(2, 2)}, {On, C, On}, {2}}},
      {"three cubic controls", {{P(0, 0), P(1, 1), P(2, 2), P(3, 3), P(4, 4)}, {On, C, C, C, On}, {4}}},
      {"quadratic then cubic control", {{P(0, 0), P(1, 1), P(2, 2), P(3, 3)}, {On, Q, C, On}, {3}}},
      {"starting inside a cubic", {{P(0, 0), P(1, 1), P(2, 2), P(3, 3)}, {C, C, On, Q}, {3}}},
      {"ending inside a cubic", {{P(0, 0), P(1, 1), P(2, 2), P(3, 3)}, {Q, On, C, C}, {3}}},
      {"unknown kind", {{P(0, 0), P(1, 1), P(2, 2)}, {On, 3, On}, {2}}},
      {"kinds missing", {{P(0, 0), P(1, 1), P(2, 2)}, {On, On}, {2}}},
  };
  for (const Case& c : cases) {
    CGlyphOutline outline;
    // Starting with one contour shows that a refusal clears the outline, not merely that nothing
    // was added.
    outline.m_contours.resize(1);
    EXPECT_FALSE(BuildGlyphOutline(c.input.points, c.input.kinds, c.input.ends, outline)) << c.name;
    EXPECT_TRUE(outline.m_contours.empty()) << c.name;
  }
}
