/*
 * Converts flat lists of points, point kinds and contour ends into contours made of line and
 * quadratic spline records. BuildGlyphOutline cuts the points into contours, BuildContour picks a
 * start point for each, and CContourBuilder walks the remaining points and groups them into
 * records. Cubic segments are replaced by as many quadratics as the tolerance asks for, up to a
 * fixed limit. A failure anywhere empties the whole outline, so callers never see part of a glyph.
 */
#include "GlyphOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// Brings the 16.16 curve error to whole units, the scale in which the tolerance is given.
constexpr double kFixedOne = 65536.0;
// Bounds the records one cubic can produce; at this limit the tolerance may be exceeded.
constexpr int kMaxCubicPieces = 64;

std::int32_t RoundFixed(double v) {
  const double r = std::round(v);
  // Written as a negation so that NaN also lands here. Converting NaN or an out-of-range double to
  // an integer would be undefined.
  if (!(r > std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (r >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

// Adds in 64 bits because two 32-bit coordinates can overflow. An odd sum is truncated toward
// zero.
CFixedPoint Midpoint(CFixedPoint a, CFixedPoint b) {
  return {static_cast<std::int32_t>((static_cast<std::int64_t>(a.m_nX) + b.m_nX) / 2),
          static_cast<std::int32_t>((static_cast<std::int64_t>(a.m_nY) + b.m_nY) / 2)};
}

struct CVec {
  double x, y;
};
CVec operator+(CVec a, CVec b) {
  return {a.x + b.x, a.y + b.y};
}
CVec operator-(CVec a, CVec b) {
  return {a.x - b.x, a.y - b.y};
}
CVec operator*(double k, CVec a) {
  return {k * a.x, k * a.y};
}
CVec ToVec(CFixedPoint p) {
  return {static_cast<double>(p.m_nX), static_cast<double>(p.m_nY)};
}

// Walks one contour's points in order and groups them into records.
class CContourBuilder {
public:
  // The contour's m_start must be set beforehand, since the first segment begins there. The
  // contour is held by reference and has to outlive the builder.
  CContourBuilder(CGlyphContour& contour, double tolerance)
      : m_contour(contour), m_dTolerance(tolerance), m_current(contour.m_start) {}

  bool Add(CFixedPoint p, unsigned char kind) {
    switch (kind) {
    case kPointOn:
      return AddOn(p);
    case kPointConic:
      // A conic point cannot follow cubic control points that still wait for their end.
      if (!m_cubic.empty())
        return false;
      if (m_nOpen == kOpenSpline) {
        // Consecutive conic points share one record; the on-curve points midway between them stay
        // implied.
        m_contour.m_records.back().m_points.push_back(p);
      } else {
        m_contour.m_records.push_back({CGlyphRecord::kQSpline, {p}});
        m_nOpen = kOpenSpline;
      }
      return true;
    case kPointCubic:
      // A spline still lacks its end point here, or the cubic already has both of its controls.
      if (m_nOpen == kOpenSpline || m_cubic.size() >= 2)
        return false;
      m_cubic.push_back(p);
      // Ends a run of lines, so that a line after the curve starts a new record instead of
      // extending one before it.
      m_nOpen = kOpenNone;
      return true;
    default:
      return false;
    }
  }

  // A pending curve ends at the start point; after an on-curve point the closing line is implied.
  bool Finish() {
    // A contour that breaks off after a single cubic control fails in AddOn, which needs two.
    if (m_nOpen == kOpenSpline || !m_cubic.empty())
      return AddOn(m_contour.m_start);
    return true;
  }

private:
  // What the last record can still take: nothing, more line points, or a spline's further controls
  // and its end point.
  enum EOpen { kOpenNone, kOpenLine, kOpenSpline };

  bool AddOn(CFixedPoint p) {
    if (!m_cubic.empty()) {
      if (m_cubic.size() != 2)
        return false;
      AddCubic(m_current, m_cubic[0], m_cubic[1], p);
      m_cubic.clear();
    } else if (m_nOpen == kOpenSpline) {
      m_contour.m_records.back().m_points.push_back(p);
      m_nOpen = kOpenNone;
    } else if (m_nOpen == kOpenLine) {
      m_contour.m_records.back().m_points.push_back(p);
    } else {
      m_contour.m_records.push_back({CGlyphRecord::kLine, {p}});
      m_nOpen = kOpenLine;
    }
    m_current = p;
    return true;
  }

  // Splits the cubic into n equal parameter steps and replaces each by the quadratic through
  // its end points whose control is the mean of the two tangent intersections' estimates,
  // (3 (c1 + c2) - p0 - p3) / 4. That quadratic is off by at most sqrt(3)/36 times the length
  // of the cubic's third difference, which shrinks with the cube of the step.
  void AddCubic(CFixedPoint p0, CFixedPoint c1, CFixedPoint c2, CFixedPoint p3) {
    const CVec a = ToVec(p0), b = ToVec(c1), c = ToVec(c2), d = ToVec(p3);
    // Zero when the cubic is really a quadratic in cubic form, in which case one piece reproduces
    // it.
    const CVec third = d - 3.0 * c + 3.0 * b - a;
    const double error = std::sqrt(3.0) / 36.0 * std::hypot(third.x, third.y) / kFixedOne;
    int pieces = 1;
    // With n pieces the error falls by n cubed. An error of 10 times the tolerance has a cube root
    // of 2.15, so 3 pieces are used and 10 / 27 = 0.37 of the tolerance remains.
    if (error > m_dTolerance)
      pieces =
          static_cast<int>(std::min<double>(kMaxCubicPieces, std::ceil(std::cbrt(error / m_dTolerance))));
    auto point = [&](double t) {
      const double u = 1.0 - t;
      return (u * u * u) * a + (3.0 * u * u * t) * b + (3.0 * u * t * t) * c + (t * t * t) * d;
    };
    auto tangent = [&](double t) {
      const double u = 1.0 - t;
      return (3.0 * u * u) * (b - a) + (6.0 * u * t) * (c - b) + (3.0 * t * t) * (d - c);
    };
    const double step = 1.0 / pieces;
    for (int i = 0; i < pieces; ++i) {
      const double t0 = i * step, t1 = (i + 1) * step;
      // The outer ends are taken as given instead of evaluated, so the pieces join their
      // neighbours exactly.
      const CVec q0 = i == 0 ? a : point(t0);
      const CVec q3 = i + 1 == pieces ? d : point(t1);
      // A cubic's inner control lies a third of the derivative from its end; the derivative is
      // scaled by step because the piece covers only that share of the parameter.
      const CVec q1 = q0 + (step / 3.0) * tangent(t0);
      const CVec q2 = q3 - (step / 3.0) * tangent(t1);
      // On one axis, 0, 4, 8, 12 gives (3 * 12 - 0 - 12) / 4 = 6, the control of the quadratic
      // that this cubic equals.
      const CVec control = 0.25 * (3.0 * (q1 + q2) - q0 - q3);
      const CFixedPoint end = i + 1 == pieces ? p3 : CFixedPoint{RoundFixed(q3.x), RoundFixed(q3.y)};
      m_contour.m_records.push_back(
          {CGlyphRecord::kQSpline, {CFixedPoint{RoundFixed(control.x), RoundFixed(control.y)}, end}});
    }
    m_nOpen = kOpenNone;
  }

  CGlyphContour& m_contour;
  double m_dTolerance;
  CFixedPoint m_current; // where the records so far end
  EOpen m_nOpen = kOpenNone;
  std::vector<CFixedPoint> m_cubic; // control points of a pending cubic segment
};

// Handles points first to last, both included. The point chosen as the start is not fed to the
// builder again; a computed midpoint leaves all points to be fed.
bool BuildContour(const std::vector<CFixedPoint>& points, const std::vector<unsigned char>& kinds, int first,
                  int last, double tolerance, CGlyphContour& contour) {
  auto kind = [&](int i) { return static_cast<unsigned char>(kinds[static_cast<std::size_t>(i)] & 3u); };
  auto at = [&](int i) { return points[static_cast<std::size_t>(i)]; };
  int from = first, to = last;
  if (kind(first) == kPointOn) {
    contour.m_start = at(first);
    from = first + 1;
  } else if (kind(last) == kPointOn) {
    contour.m_start = at(last); // the first point is a control point of either kind
    to = last - 1;
  } else if (kind(first) == kPointConic && kind(last) == kPointConic) {
    // Between two conic points an on-curve point is implied halfway: (0, 0) and (10, 4) start the
    // contour at (5, 2).
    contour.m_start = Midpoint(at(last), at(first));
  } else {
    return false; // the contour would start inside a cubic segment
  }
  CContourBuilder builder(contour, tolerance);
  for (int i = from; i <= to; ++i) {
    if (!builder.Add(at(i), kind(i)))
      return false;
  }
  return builder.Finish();
}
} // namespace

bool BuildGlyphOutline(const std::vector<CFixedPoint>& points, const std::vector<unsigned char>& kinds,
                       const std::vector<int>& contourEnds, CGlyphOutline& outline, double cubicTolerance) {
  outline.m_contours.clear();
  // The negated test also rejects NaN; a tolerance of zero would be divided by in AddCubic.
  if (kinds.size() != points.size() || !(cubicTolerance > 0.0))
    return false;
  const int count = static_cast<int>(std::min<std::size_t>(points.size(), std::numeric_limits<int>::max()));
  int first = 0;
  for (const int last : contourEnds) {
    // Ends must rise strictly and stay within the points: 3, 7 gives points 0 to 3 and 4 to 7,
    // while 3, 3 fails because the second contour would be empty.
    if (last < first || last >= count) {
      outline.m_contours.clear();
      return false;
    }
    outline.m_contours.emplace_back();
    if (!BuildContour(points, kinds, first, last, cubicTolerance, outline.m_contours.back())) {
      outline.m_contours.clear();
      return false;
    }
    first = last + 1;
  }
  return true;
}
