/*
 * Checks how face names are matched to installed fonts and how outlines, advances and text sizes
 * are derived from them. Many expected numbers are not stored but read from the same font file
 * through FreeType, so CFontFace is held against the font's own data. Outline points are 16.16
 * fixed-point device units with y up: font units are multiplied by 65536 when the em equals the
 * font's units, and FreeType's scaled 26.6 values by 1024. The family and file names expected are
 * those of particular fonts, which must be installed for the tests to pass.
 */
#include "platform/FontFace.h"

#include "platform/FontMatch.h"
#include "platform/TextMeasure.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {
// Without a slash, npos + 1 wraps to 0 and the whole string is returned.
std::string FileName(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// FreeType opened on its own, to compare the font layer's results with the font's own data.
class CFreeTypeFace {
public:
  // Finds the file through MatchFont, so the reference reads the same file and face index as the
  // code under test. The checks are EXPECT because a fatal ASSERT returns, which gtest does not
  // support in a constructor.
  CFreeTypeFace(const std::string& faceName, int emHeight) {
    CFontMatch match;
    EXPECT_TRUE(MatchFont(faceName, false, false, match));
    EXPECT_EQ(FT_Init_FreeType(&m_library), 0);
    EXPECT_EQ(FT_New_Face(m_library, match.m_strFile.c_str(), match.m_nIndex, &m_face), 0);
    if (m_face)
      FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(emHeight));
  }
  // The face goes before the library that owns it.
  ~CFreeTypeFace() {
    if (m_face)
      FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
  }
  CFreeTypeFace(const CFreeTypeFace&) = delete;
  CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

  // The glyph's outline, unscaled (font units) or at the em given above.
  const FT_Outline* Load(char32_t c, bool unscaled = false) {
    const FT_UInt glyph = FT_Get_Char_Index(m_face, c);
    // Index 0 is the font's missing-glyph shape, which would otherwise be compared as if it were
    // the character.
    EXPECT_NE(glyph, 0u);
    // Hinting would move points to the pixel grid, away from the designed shape that the
    // comparison needs.
    EXPECT_EQ(FT_Load_Glyph(m_face, glyph, unscaled ? FT_LOAD_NO_SCALE : FT_LOAD_NO_HINTING), 0);
    return &m_face->glyph->outline;
  }
  // With scaling off the advance is in font units too. At an em of as many units it equals the
  // advance in device units, with nothing to round.
  int UnscaledAdvance(char32_t c) {
    Load(c, true);
    return static_cast<int>(m_face->glyph->advance.x);
  }
  FT_Face Face() const { return m_face; }

private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
};

// A failed Open is recorded, but the closed face is still returned, so later checks in the test
// fail as well.
CFontFace OpenFace(const std::string& name, int emHeight, bool bold = false, bool italic = false) {
  CFontFace face;
  EXPECT_TRUE(face.Open(name, emHeight, bold, italic)) << name;
  return face;
}

CGlyphOutline OutlineOf(CFontFace& face, char32_t c) {
  CGlyphOutline outline;
  std::string error;
  EXPECT_TRUE(face.GetGlyphOutline(c, outline, error)) << error;
  // The error text must stay empty on success, not only be filled on failure.
  EXPECT_TRUE(error.empty());
  return outline;
}

// Twice the signed area of the polygon through a contour's stored points; positive when the
// contour runs counter-clockwise with y up.
double SignedArea(const CGlyphContour& contour) {
  // Control points count as corners, so this is the area of the control polygon and not of the
  // curve. The tests use its sign and compare sizes, for which that is enough.
  std::vector<CFixedPoint> points{contour.m_start};
  for (const CGlyphRecord& record : contour.m_records)
    points.insert(points.end(), record.m_points.begin(), record.m_points.end());
  double area = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CFixedPoint& a = points[i];
    // The remainder joins the last point to the first. For (0,0), (1,0), (1,1) the terms are 0, 1
    // and 0: the sum 1 is twice the area of one half, and positive because the order is
    // counter-clockwise.
    const CFixedPoint& b = points[(i + 1) % points.size()];
    // Converted before multiplying, because products of 16.16 coordinates do not fit in 32 bits.
    area += static_cast<double>(a.m_nX) * b.m_nY - static_cast<double>(b.m_nX) * a.m_nY;
  }
  return area;
}

bool HasKind(const CGlyphOutline& outline, CGlyphRecord::EKind kind) {
  for (const CGlyphContour& contour : outline.m_contours)
    for (const CGlyphRecord& record : contour.m_records)
      if (record.m_nKind == kind)
        return true;
  return false;
}
} // namespace

TEST(FontMatchTest, FaceNamesResolveToInstalledFaces) {
  struct Case {
    const char* name;
    bool bold, italic;
    const char* family;
    const char* file;
  };
  // Pairs worth keeping: "arial" and "IMPACT" show that case is ignored, and "Arial Black" must
  // not be taken for plain Arial. Impact resolves to a bold file although bold is not asked for.
  const Case cases[] = {
      {"Arial", false, false, "Liberation Sans", "LiberationSans-Regular.ttf"},
      {"Arial", true, true, "Liberation Sans", "LiberationSans-BoldItalic.ttf"},
      {"arial", false, false, "Liberation Sans", "LiberationSans-Regular.ttf"},
      {"Arial Black", false, false, "DejaVu Sans", "DejaVuSans-Bold.ttf"},
      {"Times New Roman", false, false, "Liberation Serif", "LiberationSerif-Regular.ttf"},
      {"Times New Roman", false, true, "Liberation Serif", "LiberationSerif-Italic.ttf"},
      {"Georgia", false, false, "C059", "C059-Roman.otf"},
      {"Georgia", true, false, "C059", "C059-Bold.otf"},
      {"Impact", false, false, "Nimbus Sans Narrow", "NimbusSansNarrow-Bold.otf"},
      {"IMPACT", false, true, "Nimbus Sans Narrow", "NimbusSansNarrow-BoldOblique.otf"},
      {"Comic Sans MS", false, false, "Comic Neue", "ComicNeue-Regular.otf"},
      {"Comic Sans MS", true, false, "Comic Neue", "ComicNeue-Bold.otf"},
      {"Palatino Linotype", false, false, "P052", "P052-Roman.otf"},
      {"Palatino Linotype", false, true, "P052", "P052-Italic.otf"},
      {"Courier New", false, false, "Liberation Mono", "LiberationMono-Regular.ttf"},
      {"", false, false, "Liberation Sans", "LiberationSans-Regular.ttf"}, // the default face
  };
  for (const Case& c : cases) {
    CFontMatch match;
    ASSERT_TRUE(MatchFont(c.name, c.bold, c.italic, match)) << c.name;
    EXPECT_EQ(match.m_strFamily, c.family) << c.name;
    EXPECT_EQ(FileName(match.m_strFile), c.file) << c.name;
    // A known substitute counts as a proper match, not as a fallback.
    EXPECT_FALSE(match.m_bFallback) << c.name;
    // The file chosen already has the style, so nothing may be thickened or slanted on top of it.
    EXPECT_FALSE(match.m_bEmbolden) << c.name;
    EXPECT_FALSE(match.m_bTransform) << c.name;
  }
}

TEST(FontMatchTest, UnknownNamesFallBackToTheDefaultFaceAndSaySo) {
  // "Arial Blackish" starts with a known name, which would expose matching by prefix.
  for (const char* name : {"No Such Font 123", "Arial Blackish", "Helvetica Neue Ultra"}) {
    CFontMatch match;
    ASSERT_TRUE(MatchFont(name, false, false, match)) << name;
    EXPECT_TRUE(match.m_bFallback) << name;
    EXPECT_EQ(match.m_strFamily, "Liberation Sans") << name;
  }
  CFontFace face;
  ASSERT_TRUE(face.Open("No Such Font 123", 320, true, false));
  EXPECT_TRUE(face.IsFallback());
  EXPECT_EQ(face.GetFamilyName(), "Liberation Sans");
  // The same object is opened again, so the fallback flag from the first name has to be reset.
  ASSERT_TRUE(face.Open("Arial", 320, true, false));
  EXPECT_FALSE(face.IsFallback());
}

TEST(FontFaceTest, OpensOnlyAtUsableEmHeights) {
  CFontFace face;
  // Zero, a negative height and one step past the maximum; the maximum itself is accepted below.
  for (const int em : {0, -320, CFontFace::kMaxEmHeight + 1}) {
    EXPECT_FALSE(face.Open("Arial", em, false, false)) << em;
    EXPECT_FALSE(face.IsOpen());
  }
  EXPECT_TRUE(face.Open("Arial", CFontFace::kMaxEmHeight, false, false));
  face.Close();
  CGlyphOutline outline;
  std::string error;
  // A closed face must refuse and give a reason, not fail silently.
  EXPECT_FALSE(face.GetGlyphOutline(U'a', outline, error));
  EXPECT_FALSE(error.empty());
  std::vector<int> advances;
  EXPECT_FALSE(face.GetCharacterAdvances(U"ab", advances));
  // Even on failure there is one entry for each character, set to 0, so a caller that indexes by
  // character stays within the vector.
  EXPECT_EQ(advances, (std::vector<int>{0, 0}));
}

TEST(FontFaceTest, OutlineOfAStraightGlyphIsTheFontsOwnAtAnEmOfItsUnits) {
  // Liberation Sans has 2048 units to the em, so at an em of 2048 device units every point is
  // the font's own, shifted into 16.16.
  CFontFace face = OpenFace("Arial", 2048);
  // Must use the same name and em as the face above, or the points would differ in scale.
  CFreeTypeFace reference("Arial", 2048);
  for (const char32_t c : {U'l', U'I', U'H', U'E'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    const CGlyphOutline outline = OutlineOf(face, c);
    EXPECT_FALSE(HasKind(outline, CGlyphRecord::kQSpline));
    const FT_Outline* font = reference.Load(c, true);
    ASSERT_EQ(outline.m_contours.size(), static_cast<std::size_t>(font->n_contours));
    int first = 0;
    for (std::size_t k = 0; k < outline.m_contours.size(); ++k) {
      const CGlyphContour& contour = outline.m_contours[k];
      std::vector<CFixedPoint> points{contour.m_start};
      // The straight sides are joined into one record instead of one for each line, so start plus
      // this record holds the whole contour.
      ASSERT_EQ(contour.m_records.size(), 1u) << "on-curve points run together";
      points.insert(points.end(), contour.m_records[0].m_points.begin(), contour.m_records[0].m_points.end());
      // FreeType stores the index of each contour's last point, so the first has to be carried
      // from one contour to the next. If a contour ends at 7, the next begins at 8.
      const int last = font->contours[k];
      ASSERT_EQ(points.size(), static_cast<std::size_t>(last - first + 1));
      // Also fixes the order and the starting point: the contour must begin at the font's first
      // point and run in the font's direction.
      for (int i = first; i <= last; ++i) {
        EXPECT_EQ(points[static_cast<std::size_t>(i - first)].m_nX, font->points[i].x * 65536) << i;
        EXPECT_EQ(points[static_cast<std::size_t>(i - first)].m_nY, font->points[i].y * 65536) << i;
      }
      EXPECT_LT(SignedArea(contour), 0) << "filled on the right: clockwise with y up";
      first = last + 1;
    }
  }
  // Twice the em, twice the outline.
  CFontFace twice = OpenFace("Arial", 4096);
  const CGlyphOutline big = OutlineOf(twice, U'H');
  // The first face is still usable after the second was opened at another em.
  const CGlyphOutline small = OutlineOf(face, U'H');
  EXPECT_EQ(big.m_contours[0].m_start.m_nX, 2 * small.m_contours[0].m_start.m_nX);
  EXPECT_EQ(big.m_contours[0].m_records[0].m_points[2].m_nY,
            2 * small.m_contours[0].m_records[0].m_points[2].m_nY);
}

TEST(FontFaceTest, RoundGlyphsHaveSplinesAndHoles) {
  // TrueType and PostScript-flavoured faces alike: the outer contour runs clockwise and the
  // hole the other way, so one fill side serves both.
  for (const char* name : {"Arial", "Times New Roman", "Palatino Linotype", "Comic Sans MS"}) {
    SCOPED_TRACE(name);
    CFontFace face = OpenFace(name, 400);
    for (const char32_t c : {U'O', U'o', U'e', U'0'}) {
      SCOPED_TRACE(static_cast<unsigned>(c));
      const CGlyphOutline outline = OutlineOf(face, c);
      ASSERT_EQ(outline.m_contours.size(), 2u);
      EXPECT_TRUE(HasKind(outline, CGlyphRecord::kQSpline));
      EXPECT_FALSE(HasKind(outline, CGlyphRecord::kCSpline));
      // Fonts differ in which contour comes first, so the one with the greater absolute area is
      // taken as the outer.
      const double first = SignedArea(outline.m_contours[0]), second = SignedArea(outline.m_contours[1]);
      const double outer = std::abs(first) > std::abs(second) ? first : second;
      const double hole = std::abs(first) > std::abs(second) ? second : first;
      EXPECT_LT(outer, 0);
      EXPECT_GT(hole, 0);
      // Everything lies within the em box around the glyph.
      for (const CGlyphContour& contour : outline.m_contours)
        for (const CGlyphRecord& record : contour.m_records)
          for (const CFixedPoint& p : record.m_points) {
            // With an em of 400 the bounds leave a tenth of the em on either side, from -40 to
            // 440, and reach from 120 below the baseline up to 400.
            EXPECT_GE(p.m_nX, -40 * 65536);
            EXPECT_LE(p.m_nX, 440 * 65536);
            EXPECT_GE(p.m_nY, -120 * 65536);
            EXPECT_LE(p.m_nY, 400 * 65536);
          }
    }
  }
  // The TrueType "O" uses runs of control points with implied on-curve points between them.
  CFontFace arial = OpenFace("Arial", 400);
  // The last point of a spline record is its end and those before it are controls. More than two
  // points therefore means at least two controls in a row, with the on-curve point between them
  // left implied.
  bool longSpline = false;
  for (const CGlyphContour& contour : OutlineOf(arial, U'O').m_contours)
    for (const CGlyphRecord& record : contour.m_records)
      longSpline = longSpline || (record.m_nKind == CGlyphRecord::kQSpline && record.m_points.size() > 2);
  EXPECT_TRUE(longSpline);
}

TEST(FontFaceTest, PostScriptOutlinesBecomeQuadraticPiecesThroughTheFontsOnCurvePoints) {
  constexpr int kEm = 600;
  for (const char* name : {"Palatino Linotype", "Georgia", "Comic Sans MS"}) {
    SCOPED_TRACE(name);
    CFontFace face = OpenFace(name, kEm);
    CFreeTypeFace reference(name, kEm);
    for (const char32_t c : {U'S', U'g', U'&', U'8'}) {
      SCOPED_TRACE(static_cast<unsigned>(c));
      const CGlyphOutline outline = OutlineOf(face, c);
      const FT_Outline* font = reference.Load(c);
      // Gathers the points that lie on the drawn outline: the start, each corner of a line record
      // and the end of each spline.
      std::vector<CFixedPoint> ends;
      for (const CGlyphContour& contour : outline.m_contours) {
        ends.push_back(contour.m_start);
        for (const CGlyphRecord& record : contour.m_records) {
          ASSERT_NE(record.m_nKind, CGlyphRecord::kCSpline);
          if (record.m_nKind == CGlyphRecord::kQSpline) {
            // One control and one end: here each quadratic piece has a record of its own, which
            // the sampling below relies on.
            ASSERT_EQ(record.m_points.size(), 2u);
          }
          // Starts at 1 for a spline to skip the control point, which is not on the curve.
          for (std::size_t i = record.m_nKind == CGlyphRecord::kQSpline ? 1 : 0; i < record.m_points.size();
               ++i)
            ends.push_back(record.m_points[i]);
        }
      }
      // Every on-curve point of the font is where a record ends, and dense samples of the
      // font's curves (cubic for these faces) lie near the pieces.
      std::vector<std::vector<std::pair<double, double>>> curves; // one polyline per segment
      int first = 0;
      for (int k = 0; k < font->n_contours; ++k) {
        const int last = font->contours[k];
        // Wraps an index past the contour's end back to its start. With first 4 and last 9, index
        // 10 becomes 4 and 11 becomes 5; it is used up to three past the current point.
        const auto wrap = [&](int j) { return j > last ? first + (j - last - 1) : j; };
        // Keeps FreeType's 26.6 units, so the polylines below are in sixty-fourths of a device
        // unit.
        const auto at = [&](int j) {
          const FT_Vector& v = font->points[wrap(j)];
          return std::pair<double, double>(static_cast<double>(v.x), static_cast<double>(v.y));
        };
        for (int i = first; i <= last; ++i) {
          // A quadratic control point would break the reading of the next two points as cubic
          // controls.
          ASSERT_NE(FT_CURVE_TAG(font->tags[i]), FT_CURVE_TAG_CONIC);
          if (FT_CURVE_TAG(font->tags[i]) != FT_CURVE_TAG_ON)
            continue;
          // From 26.6 to 16.16 is ten more fractional bits, hence 1024. It loses nothing, so the
          // search below can ask for exact equality.
          const CFixedPoint p{static_cast<std::int32_t>(font->points[i].x * 1024),
                              static_cast<std::int32_t>(font->points[i].y * 1024)};
          EXPECT_NE(std::find(ends.begin(), ends.end(), p), ends.end()) << "point " << i;
          const auto [ax, ay] = at(i);
          const auto [bx, by] = at(i + 1);
          auto& samples = curves.emplace_back();
          // Each on-curve point starts one segment. If the next point is on the curve too, it is a
          // straight line; otherwise the next two are controls and the third is the end.
          if (FT_CURVE_TAG(font->tags[wrap(i + 1)]) == FT_CURVE_TAG_ON) {
            samples = {{ax, ay}, {bx, by}};
          } else {
            const auto [cx, cy] = at(i + 2);
            const auto [dx, dy] = at(i + 3);
            // Running to 400 inclusive puts both ends of the curve into the polyline, so
            // neighbouring segments meet without a gap.
            for (int s = 0; s <= 400; ++s) {
              const double t = s / 400.0, u = 1 - t;
              samples.emplace_back(u * u * u * ax + 3 * u * u * t * bx + 3 * u * t * t * cx + t * t * t * dx,
                                   u * u * u * ay + 3 * u * u * t * by + 3 * u * t * t * cy + t * t * t * dy);
            }
          }
        }
        first = last + 1;
      }
      double worst = 0;
      for (const CGlyphContour& contour : outline.m_contours) {
        // A piece stores only its control and end; its start is where the record before it
        // stopped.
        CFixedPoint from = contour.m_start;
        for (const CGlyphRecord& record : contour.m_records) {
          if (record.m_nKind == CGlyphRecord::kQSpline) {
            const CFixedPoint q = record.m_points[0], e = record.m_points[1];
            // Takes the seven inner points at t = 1/8 to 7/8. The ends are left out, as the
            // greatest distance is looked for between them.
            for (int s = 1; s < 8; ++s) {
              const double t = s / 8.0, u = 1 - t;
              // Dividing by 1024 turns 16.16 back into 26.6, the unit of the polylines.
              const double x = (u * u * from.m_nX + 2 * u * t * q.m_nX + t * t * e.m_nX) / 1024.0;
              const double y = (u * u * from.m_nY + 2 * u * t * q.m_nY + t * t * e.m_nY) / 1024.0;
              double nearest = 1e300;
              for (const auto& line : curves)
                for (std::size_t j = 0; j + 1 < line.size(); ++j) {
                  const auto [px, py] = line[j];
                  const auto [qx, qy] = line[j + 1];
                  const double dx = qx - px, dy = qy - py, length = dx * dx + dy * dy;
                  // How far along the segment the closest point lies, clamped to its ends. A
                  // segment of no length uses its start, which avoids dividing by zero.
                  const double along =
                      length > 0 ? std::clamp(((x - px) * dx + (y - py) * dy) / length, 0.0, 1.0) : 0.0;
                  nearest = std::min(nearest, std::hypot(px + along * dx - x, py + along * dy - y));
                }
              // Sixty-fourths become device units, the unit of the limit below.
              worst = std::max(worst, nearest / 64.0);
            }
          }
          // For a line record this is its last corner, so a spline after it starts in the right
          // place.
          from = record.m_points.back();
        }
      }
      // The limit is about a quarter of a device unit at an em of 600.
      EXPECT_LE(worst, 0.26) << "device units";
    }
  }
}

TEST(FontFaceTest, FacesWithoutTheStyleAskedForAreSlantedAndEmboldened) {
  // The symbol face has one style only, so italic and bold are made from it. (It keeps Greek
  // letters under Latin code points, as symbol fonts do.)
  CFontMatch match;
  // Asking for both styles at once shows that the two flags are set independently of each other.
  ASSERT_TRUE(MatchFont("Standard Symbols PS", true, true, match));
  EXPECT_TRUE(match.m_bEmbolden);
  EXPECT_TRUE(match.m_bTransform);
  CFontFace plain = OpenFace("Standard Symbols PS", 1000);
  CFontFace italic = OpenFace("Standard Symbols PS", 1000, false, true);
  CFontFace bold = OpenFace("Standard Symbols PS", 1000, true, false);
  // Flattens the outline in stored order, controls included, so two versions of a glyph can be
  // compared point by point.
  auto points = [](const CGlyphOutline& outline) {
    std::vector<CFixedPoint> all;
    for (const CGlyphContour& contour : outline.m_contours) {
      all.push_back(contour.m_start);
      for (const CGlyphRecord& record : contour.m_records)
        all.insert(all.end(), record.m_points.begin(), record.m_points.end());
    }
    return all;
  };
  // The widest horizontal reach in whole device units; the division drops the fraction.
  auto width = [](const std::vector<CFixedPoint>& all) {
    std::int32_t least = INT32_MAX, most = INT32_MIN;
    for (const CFixedPoint& p : all) {
      least = std::min(least, p.m_nX);
      most = std::max(most, p.m_nX);
    }
    return (most - least) / 65536;
  };
  const std::vector<CFixedPoint> upright = points(OutlineOf(plain, U'A'));
  const std::vector<CFixedPoint> slanted = points(OutlineOf(italic, U'A'));
  // Slanting must not add, drop or merge points, or the comparison by index would make no sense.
  ASSERT_EQ(slanted.size(), upright.size());
  ASSERT_GT(upright.size(), 4u);
  for (std::size_t i = 0; i < upright.size(); ++i) {
    // A point 500 units up moves 100 to the right, and one on the baseline stays. The tolerance of
    // 2048 is 1/32 of a device unit; for the height it is 1/64.
    EXPECT_NEAR(slanted[i].m_nX, upright[i].m_nX + 0.2 * upright[i].m_nY, 2048) << i; // leaning right
    EXPECT_NEAR(slanted[i].m_nY, upright[i].m_nY, 1024) << i;
  }
  // 1000/24 is about 41 units, so a gain of more than 30 leaves some room for how the stroke is
  // applied.
  EXPECT_GT(width(points(OutlineOf(bold, U'A'))), width(upright) + 30); // an em/24 stroke added
}

TEST(FontFaceTest, MissingGlyphsFailWithAReason) {
  CFontFace face = OpenFace("Arial", 320);
  for (const char32_t c : {U'\uE000', U'\u0001', U'\U0010FFFD'}) {
    CGlyphOutline outline;
    // Filled beforehand, so the check below shows that a failure clears an outline left from an
    // earlier call.
    outline.m_contours.resize(1);
    std::string error;
    EXPECT_FALSE(face.GetGlyphOutline(c, outline, error));
    EXPECT_TRUE(outline.m_contours.empty());
    // The message names the family that was opened, not the "Arial" that was asked for.
    EXPECT_NE(error.find("Liberation Sans"), std::string::npos) << error;
  }
  CGlyphOutline outline;
  std::string error;
  EXPECT_FALSE(face.GetGlyphOutline(U'\uE000', outline, error));
  EXPECT_EQ(error, "The font 'Liberation Sans' has no character U+E000.");
  // A space has a glyph with nothing to draw; characters beyond Windows-1252 have outlines too.
  EXPECT_TRUE(OutlineOf(face, U' ').m_contours.empty());
  EXPECT_FALSE(OutlineOf(face, U'\u03A9').m_contours.empty()); // Omega
  EXPECT_FALSE(OutlineOf(face, U'\u2260').m_contours.empty()); // not equal
}

TEST(FontFaceTest, AdvancesAreKernedWithoutLigaturesOneForEachCharacter) {
  // At this em one font unit is one device unit, so advances can be compared with the font's own
  // without rounding.
  constexpr int kEm = 2048; // font units of Liberation Sans
  CFontFace face = OpenFace("Arial", kEm);
  CFreeTypeFace reference("Arial", kEm);
  std::vector<int> advances;
  for (const char* pair : {"AV", "To", "LT", "Yo"}) {
    SCOPED_TRACE(pair);
    const std::u32string text{static_cast<char32_t>(pair[0]), static_cast<char32_t>(pair[1])};
    ASSERT_TRUE(face.GetCharacterAdvances(text, advances));
    ASSERT_EQ(advances.size(), 2u);
    // The kerning goes into the advance of the first character, which pulls the second one closer.
    EXPECT_LT(advances[0], reference.UnscaledAdvance(text[0])) << "the pair is kerned closer";
    EXPECT_EQ(advances[1], reference.UnscaledAdvance(text[1])) << "nothing follows the last";
  }
  // Without kerning pairs, every character advances by its own width; "fi" and "ffl" stay
  // apart in faces that have ligatures for them.
  for (const char* name : {"Arial", "Arial Black", "Palatino Linotype", "Comic Sans MS"}) {
    CFontFace other = OpenFace(name, 1000);
    for (const std::u32string& text :
         {std::u32string(U"fi"), std::u32string(U"ffl"), std::u32string(U"ij")}) {
      ASSERT_TRUE(other.GetCharacterAdvances(text, advances));
      ASSERT_EQ(advances.size(), text.size());
      for (std::size_t k = 0; k < text.size(); ++k)
        EXPECT_GT(advances[k], 0) << name << " " << k;
    }
  }
  // A combining mark shares its base's cluster and adds no advance.
  ASSERT_TRUE(face.GetCharacterAdvances(U"e\u0301x", advances));
  // Three characters give three entries: the accent keeps its place with 0, so indexes still match
  // the text.
  EXPECT_EQ(advances,
            (std::vector<int>{reference.UnscaledAdvance(U'e'), 0, reference.UnscaledAdvance(U'x')}));
  // The vector still holds three values from the call before, so this also shows that it is
  // emptied.
  ASSERT_TRUE(face.GetCharacterAdvances(U"", advances));
  EXPECT_TRUE(advances.empty());
}

TEST(FontFaceTest, AdvancesRoundAlongTheLine) {
  // At a small em the exact advances have fractions; rounding along the line keeps their sum
  // within half a unit of the exact width instead of letting the errors add up.
  CFontFace face = OpenFace("Times New Roman", 37);
  CFreeTypeFace reference("Times New Roman", 37);
  const std::u32string text = U"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii";
  std::vector<int> advances;
  ASSERT_TRUE(face.GetCharacterAdvances(text, advances));
  int sum = 0;
  for (const int advance : advances)
    sum += advance;
  // The advance in font units times em over units per em, for the whole line. It stays a
  // floating-point value so that no rounding hides in the reference.
  const double exact = 40.0 * reference.UnscaledAdvance(U'i') * 37 / reference.Face()->units_per_EM;
  // Guards the test itself: rounding each letter alone must be off by more than one unit over the
  // line, otherwise the next check could pass for the wrong method.
  ASSERT_GT(std::abs(exact - std::round(exact / 40) * 40), 1.0) << "the fractions add up to more than a unit";
  // The small addition allows for floating-point error when the sum is off by exactly one half.
  EXPECT_LE(std::abs(sum - exact), 0.5 + 1e-3) << sum << " against " << exact;
}

TEST(FontFaceTest, MeasuresWidthWithoutKerningAndHeightFromTheWindowsMetrics) {
  CFontFace face = OpenFace("Arial", 2048);
  CFreeTypeFace reference("Arial", 2048);
  // Arial's metrics, which Liberation Sans shares: 1854 above and 434 below in 2048 units.
  EXPECT_EQ(face.GetAscent(), 1854);
  EXPECT_EQ(face.GetDescent(), 434);
  const CTextExtent av = face.MeasureText(U"AV");
  // The plain sum of both widths, although the same pair is kerned in GetCharacterAdvances. The
  // two methods differ on purpose and cannot stand in for each other.
  EXPECT_EQ(av.m_nWidth, reference.UnscaledAdvance(U'A') + reference.UnscaledAdvance(U'V'));
  // 1854 + 434, the ascent and descent together.
  EXPECT_EQ(av.m_nHeight, 2288);
  EXPECT_EQ(face.MeasureText(U"").m_nWidth, 0);
  // The height comes from the font and not from the characters, so an empty text still has the
  // full line height.
  EXPECT_EQ(face.MeasureText(U"").m_nHeight, 2288);

  // At a size with fractions each character's width is rounded before they are added.
  CFontFace small = OpenFace("Times New Roman", 300);
  const int a = small.MeasureText(U"a").m_nWidth, b = small.MeasureText(U"b").m_nWidth;
  EXPECT_GT(a, 100);
  // Since each width is rounded first, a text measures exactly the sum of its characters, in
  // whatever order they stand.
  EXPECT_EQ(small.MeasureText(U"ab").m_nWidth, a + b);
  EXPECT_EQ(small.MeasureText(U"abba").m_nWidth, 2 * (a + b));

  // The text box of the model: 12 points at 96 dpi is an em of 320 twips.
  CTextExtent box;
  // Starts as true, so the check below shows that the call writes false for a face that was found.
  bool fallback = true;
  ASSERT_TRUE(MeasureTextBox("Arial", 12, false, false, "AV", box, &fallback));
  EXPECT_FALSE(fallback);
  CFontFace twips = OpenFace("Arial", 320);
  EXPECT_EQ(box.m_nWidth, twips.MeasureText(U"AV").m_nWidth);
  // 1854 * 320 / 2048 is 289.7 and 434 * 320 / 2048 is 67.8, which round to 290 and 68.
  EXPECT_EQ(box.m_nHeight, 290 + 68); // 1854 and 434 scaled by 320/2048, each rounded
  // The text is UTF-8: the last two bytes are one letter, so four characters are measured, not
  // five. The unknown name falls back to the face that "Arial" gives, which is why twips can serve
  // for comparison.
  ASSERT_TRUE(MeasureTextBox("No Such Font 123", 12, false, false, "caf\xC3\xA9", box, &fallback));
  EXPECT_TRUE(fallback);
  EXPECT_EQ(box.m_nWidth, twips.MeasureText(U"caf\u00E9").m_nWidth);
  // A size of zero fails and also resets the width left by the call before. The fallback pointer
  // may be omitted.
  EXPECT_FALSE(MeasureTextBox("Arial", 0, false, false, "AV", box));
  EXPECT_EQ(box.m_nWidth, 0);
}

TEST(FontFaceTest, WorkerThreadsGetTheSameResults) {
  // Opens a face of its own on each run, so threads share no CFontFace, only what lies beneath it.
  // The result is packed into one string to compare it in a single step.
  auto work = [] {
    CFontFace face;
    if (!face.Open("Times New Roman", 400, false, false))
      return std::string("open failed");
    std::vector<int> advances;
    face.GetCharacterAdvances(U"Wave", advances);
    CGlyphOutline outline;
    std::string error;
    face.GetGlyphOutline(U'g', outline, error);
    std::string summary;
    for (const int advance : advances)
      summary += std::to_string(advance) + ",";
    for (const CGlyphContour& contour : outline.m_contours)
      summary += std::to_string(contour.m_start.m_nX) + ":" + std::to_string(contour.m_records.size()) + ",";
    return summary;
  };
  // Computed before any thread starts, as the single-threaded reference.
  const std::string expected = work();
  // Sized in advance, so each thread writes to an element of its own and the vector needs no lock.
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] {
      // Repeating the work makes it likelier that opening, shaping and closing overlap between
      // threads.
      for (int round = 0; round < 5; ++round)
        results[i] = work();
    });
  // Joined before the results are read, which also makes the threads' writes visible here.
  for (std::thread& thread : threads)
    thread.join();
  for (const std::string& result : results)
    EXPECT_EQ(result, expected);
}
