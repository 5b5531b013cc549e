/*
 * Checks that text objects become vector shapes with the right outlines, pen positions, styles and
 * diagnostics. The fake object replaces the font with a table, so exact coordinates can be worked
 * out by hand; the tests at the end use real fonts through CFontFace. Placing an object in a frame
 * defines it, then the movie is saved and a separate parser returns the file as JSON for
 * comparison. The fixture collects diagnostics along the way. Expected values are in twips with y
 * growing downwards, while glyph outlines are 16.16 fixed point with y growing upwards.
 */
#include "swf/SwfTextObject.h"

#include "SwfOracle.h"
#include "SwfTestUtil.h"
#include "platform/FontFace.h"
#include "platform/Screen.h"
#include "swf/SwfDiagnostics.h"
#include "swf/SwfMovie.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using nlohmann::json;
using ::testing::ElementsAre;

namespace {
// The value 1.0 in 16.16 fixed point.
constexpr std::int32_t kOne = 65536;

// Builds a point from whole units. Each coordinate must lie within -32768..32767, or the product
// no longer fits 32 bits.
CFixedPoint P(int x, int y) {
  return {x * kOne, y * kOne};
}

CGlyphContour Contour(CFixedPoint start, std::vector<CGlyphRecord> records) {
  return {start, std::move(records)};
}

// A text object whose font is a table of outlines, to follow the walk exactly.
class CFakeTextObject : public CSwfTextObject {
public:
  // The face name is fixed because the fallback message quotes it. Bold and italic stay off, since
  // the overrides below never consult a real font.
  CFakeTextObject(int left, int top, int right, int bottom, std::string text, int pointSize = 12)
      : CSwfTextObject(left, top, right, bottom, "Fake Face", std::move(text), pointSize, false, false, 0) {}

  // A character without an entry here takes the missing-glyph path in GetGlyphOutline.
  std::map<char32_t, CGlyphOutline> m_glyphs;
  std::vector<int> m_advances;
  bool m_bAdvancesFail = false;
  std::string m_strFallback;
  std::vector<int> m_openedEms;
  std::u32string m_strAsked; // characters whose outline was asked for

protected:
  // Logs the em even when it refuses it, so a test can count definitions and see the size each one
  // asked for. A non-empty fallback name makes the object report a substituted face.
  bool OpenFont(int emHeight, std::string& fallbackFamily) override {
    m_openedEms.push_back(emHeight);
    fallbackFamily = m_strFallback;
    return emHeight > 0;
  }
  // Fits the list to the text, one advance per character, with 0 for those a test left out: a test
  // that sets no advances gets every glyph at the left edge. On failure the values are still
  // filled in, which shows whether the caller wrongly uses them.
  bool GetAdvances(std::u32string_view text, std::vector<int>& advances) override {
    advances = m_advances;
    advances.resize(text.size(), 0);
    return !m_bAdvancesFail;
  }
  // The request is logged before the lookup, so missing characters appear in m_strAsked too. The
  // error carries the code point in decimal, for example 63 for a question mark.
  bool GetGlyphOutline(char32_t codepoint, CGlyphOutline& outline, std::string& error) override {
    m_strAsked.push_back(codepoint);
    const auto found = m_glyphs.find(codepoint);
    if (found == m_glyphs.end()) {
      error = "no glyph for " + std::to_string(static_cast<unsigned>(codepoint));
      return false;
    }
    outline = found->second;
    return true;
  }
  void CloseFont() override {}
};

struct CDiagnostic {
  ESwfDiagnostic kind;
  std::string caption, text;
};

// One contour as the independent parser read it back: where it starts, and each edge's end
// (and control point) in absolute twips.
struct CReadContour {
  // The end starts out equal to the start, so a contour without edges counts as closed.
  int startX, startY;
  std::vector<std::pair<int, int>> points;
  int endX, endY;
};

class SwfTextTest : public SwfTest {
protected:
  // The handler captures this fixture, so it must be taken out again before the fixture is
  // destroyed. The texts arrive as views and are copied into strings, because they are examined
  // long after the call returns.
  void SetUp() override {
    SwfTest::SetUp();
    m_oldHandler =
        SetSwfDiagnosticHandler([this](ESwfDiagnostic kind, std::string_view caption, std::string_view text) {
          m_diagnostics.push_back({kind, std::string(caption), std::string(text)});
        });
  }
  void TearDown() override {
    // Googletest runs this even after a failed ASSERT, so neither the handler nor a changed screen
    // resolution leaks into the next test.
    SetSwfDiagnosticHandler(std::move(m_oldHandler));
    SetScreenDpi(96);
  }

  // Saves the movie and returns its shape definitions as the independent parser reads them.
  std::vector<json> SaveAndReadShapes(CSwfMovie& movie) {
    SaveMovie(movie);
    // The name must match the default of SaveMovie. Saving twice in one test overwrites the first
    // file.
    const json parsed = ParseMovieIndependently(PathOf("movie.swf"));
    std::vector<json> shapes;
    // If the parser returned no object, the list stays empty and the callers' size or is_object
    // checks fail, rather than the lookup of the tags.
    if (!parsed.is_object())
      return shapes;
    for (const json& tag : parsed["tags"]) {
      if (tag["type"] == "DefineShape") {
        // Tag code 32 is the shape version whose colours carry alpha.
        EXPECT_EQ(tag["code"], 32) << "DefineShape3";
        shapes.push_back(tag);
      }
    }
    return shapes;
  }

  // Places the objects side by side in one frame of a movie, saves it, and returns their
  // definitions as the independent parser reads them.
  std::vector<json> DefineAndRead(const std::vector<CSwfShapeObject*>& objects) {
    // The movie is given bare pointers and the caller keeps ownership, so the objects must outlive
    // this call. Depths run from 1 in list order, set before placing, so that no two objects share
    // one.
    CSwfMovie movie;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      objects[i]->m_nDepth = static_cast<int>(i) + 1;
      movie.GetFrame(0)->Place(objects[i]);
    }
    std::vector<json> shapes = SaveAndReadShapes(movie);
    EXPECT_EQ(shapes.size(), objects.size());
    // Pads a short list with null values after the failed expectation, so indexing by object,
    // including the [0] in the overload below, stays within range. Callers notice a null through
    // is_object.
    shapes.resize(objects.size());
    return shapes;
  }
  json DefineAndRead(CSwfShapeObject& object) {
    return DefineAndRead(std::vector<CSwfShapeObject*>{&object})[0];
  }

  // Splits the records into contours at each move, checking that every contour closes.
  static std::vector<CReadContour> Contours(const json& records) {
    std::vector<CReadContour> contours;
    // The running pen in absolute twips. A move sets it outright, while an edge only adds to it,
    // so each record depends on all those before it.
    int x = 0, y = 0;
    for (const json& record : records) {
      if (record["type"] == "StyleChange") {
        // A style change may come without a move, and reading an absent key from a const json
        // object is undefined.
        if (!record.contains("moveTo"))
          continue;
        x = record["moveTo"]["x"];
        y = record["moveTo"]["y"];
        contours.push_back({x, y, {}, x, y});
        continue;
      }
      // An ASSERT cannot be used in a function that returns a value, hence the expectation
      // followed by an explicit return.
      EXPECT_FALSE(contours.empty()) << "an edge before the first move";
      if (contours.empty())
        return contours;
      // The control point is relative to the start of the edge, so it must be computed before the
      // pen moves. A curve therefore adds two entries to points, a straight edge one.
      if (record.contains("controlDelta"))
        contours.back().points.emplace_back(x + record["controlDelta"]["x"].get<int>(),
                                            y + record["controlDelta"]["y"].get<int>());
      x += record["delta"]["x"].get<int>();
      y += record["delta"]["y"].get<int>();
      contours.back().points.emplace_back(x, y);
      contours.back().endX = x;
      contours.back().endY = y;
    }
    for (const CReadContour& contour : contours) {
      EXPECT_EQ(contour.endX, contour.startX) << "contour from " << contour.startX << "," << contour.startY;
      EXPECT_EQ(contour.endY, contour.startY) << "contour from " << contour.startX << "," << contour.startY;
    }
    return contours;
  }

  std::vector<CDiagnostic> m_diagnostics;
  SwfDiagnosticHandler m_oldHandler;
};

json StraightEdge(int dx, int dy) {
  return {{"type", "Edge"}, {"delta", {{"x", dx}, {"y", dy}}}};
}
// Takes the anchor relative to the control point, whereas the parser gives both relative to the
// start of the edge. CurvedEdge(100, -200, 100, -100) thus expects a delta of (200, -300).
json CurvedEdge(int cx, int cy, int ax, int ay) {
  return {{"type", "Edge"},
          {"controlDelta", {{"x", cx}, {"y", cy}}},
          {"delta", {{"x", cx + ax}, {"y", cy + ay}}}};
}
// The move that opens a glyph: fill style 1 on the left, none on the right, line style 1. Style
// indices count from 1, and 0 means no style.
json FirstMove(int x, int y) {
  return {{"type", "StyleChange"},
          {"moveTo", {{"x", x}, {"y", y}}},
          {"leftFill", 1},
          {"rightFill", 0},
          {"lineStyle", 1}};
}
// The move of a later contour in the same glyph. Whole records are compared, so a style repeated
// there would fail the test.
json Move(int x, int y) {
  return {{"type", "StyleChange"}, {"moveTo", {{"x", x}, {"y", y}}}};
}
} // namespace

TEST_F(SwfTextTest, SplineRecordsBecomeCurvesThroughTheImpliedMidpoints) {
  // Box (100,0)-(4000,800): the baseline offset is 800/4 - 800 = -600, so glyph y = 0 lands at
  // y = 600. Three spline points P0, P1, P2 give (P0, midpoint(P0, P1)) and (P1, P2).
  CFakeTextObject text(100, 0, 4000, 800, "a");
  // The implied midpoint of (100,200) and (300,400) is (200,300), which lands at (300,300) on
  // screen: left 100 + 200, baseline 600 - 300.
  text.m_glyphs[U'a'].m_contours = {
      Contour(P(0, 0), {{CGlyphRecord::kQSpline, {P(100, 200), P(300, 400), P(500, 0)}}})};
  const json shape = DefineAndRead(text);
  ASSERT_TRUE(shape.is_object());
  EXPECT_EQ(shape["bounds"], (json{{"xMin", 100}, {"xMax", 4000}, {"yMin", 0}, {"yMax", 800}}));
  EXPECT_EQ(shape["shape"]["initialStyles"]["fill"].size(), 1u);
  EXPECT_EQ(shape["shape"]["initialStyles"]["line"].size(), 1u);
  const json expected = json::array({
      FirstMove(100, 600), CurvedEdge(100, -200, 100, -100), // control (100,200), anchor (200,300)
      CurvedEdge(100, -100, 200, 400),                       // control (300,400), anchor (500,0)
      StraightEdge(-500, 0),                                 // closing back to the start
  });
  EXPECT_EQ(shape["shape"]["records"], expected);
  Contours(shape["shape"]["records"]);
  EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(SwfTextTest, FractionsAreFlooredAndRepeatedPointsAddNothing) {
  CFakeTextObject text(1000, 0, 5000, 800, "x");
  const CFixedPoint start{-32768, 0};            // (-0.5, 0) -> (-1, 0)
  const CFixedPoint same{-kOne + 100, kOne - 1}; // (-0.998, 0.99998) -> (-1, 0)
  const CFixedPoint down{-98304, -147456};       // (-1.5, -2.25) -> (-2, -3)
  const CFixedPoint right{10 * kOne, -1};        // (10, -0.00002) -> (10, -1)
  // The pen starts at (999,600). The point named same floors onto the start and gives no edge;
  // down lands at (998,603) and right at (1010,601). The second right adds nothing, and the
  // closing edge returns by (-11,-1). Rounding toward zero would instead start at x = 1000.
  text.m_glyphs[U'x'].m_contours = {
      Contour(start, {{CGlyphRecord::kLine, {same, down, right}}, {CGlyphRecord::kLine, {right}}})};
  const json shape = DefineAndRead(text);
  ASSERT_TRUE(shape.is_object());
  const json expected = json::array({
      FirstMove(999, 600),
      StraightEdge(-1, 3),
      StraightEdge(12, -2),
      StraightEdge(-11, -1),
  });
  EXPECT_EQ(shape["shape"]["records"], expected);
}

TEST_F(SwfTextTest, BaselineSitsAQuarterOfTheBoxAboveTheBottom) {
  struct Case {
    int left, top, right, bottom;
    int glyphY; // where glyph y = 0 lands
  };
  const Case cases[] = {
      {0, 0, 4000, 800, 600},
      {0, 100, 4000, 901, 701},    // 801 / 4 = 200
      {-50, -400, 200, -99, -174}, // 301 / 4 = 75
      {0, -801, 100, 0, -200},     // a quarter of -801 truncates toward zero, to 200
  };
  // Held by pointer, because objects keeps the addresses while this vector grows.
  std::vector<std::unique_ptr<CFakeTextObject>> texts;
  std::vector<CSwfShapeObject*> objects;
  for (const Case& c : cases) {
    texts.push_back(std::make_unique<CFakeTextObject>(c.left, c.top, c.right, c.bottom, "i"));
    texts.back()->m_glyphs[U'i'].m_contours = {
        Contour(P(0, 0), {{CGlyphRecord::kLine, {P(0, 100), P(40, 100)}}})};
    objects.push_back(texts.back().get());
  }
  const std::vector<json> shapes = DefineAndRead(objects);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Case& c = cases[i];
    const json& records = shapes[i]["shape"]["records"];
    // One move, two drawn lines and the closing edge that the outline itself leaves out.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]["moveTo"], (json{{"x", c.left}, {"y", c.glyphY}})) << c.top << ".." << c.bottom;
    EXPECT_EQ(records[1], StraightEdge(0, -100)) << "up the glyph is up the screen";
  }
}

TEST_F(SwfTextTest, EachGlyphStartsWithTheStylesAndFollowsThePen) {
  // "A B" with advances 700, 300, 650: the space draws nothing and B starts at 100 + 700 + 300.
  // B has two contours; only the first sets the styles.
  CFakeTextObject text(100, 0, 4000, 800, "A B");
  text.m_advances = {700, 300, 650};
  text.m_glyphs[U'A'].m_contours = {Contour(P(10, 0), {{CGlyphRecord::kLine, {P(300, 500), P(590, 0)}}})};
  text.m_glyphs[U'B'].m_contours = {
      Contour(P(50, 0), {{CGlyphRecord::kLine, {P(50, 500), P(400, 500), P(400, 0)}}}),
      Contour(P(150, 100), {{CGlyphRecord::kLine, {P(300, 100), P(300, 400), P(150, 400)}}})};
  const json shape = DefineAndRead(text);
  ASSERT_TRUE(shape.is_object());
  const json& records = shape["shape"]["records"];
  EXPECT_EQ(text.m_strAsked, U"AB") << "no outline is asked for a space";
  // A takes 4 records (move, two lines, closing edge); the two contours of B take 5 each. B
  // therefore begins at index 4 and its second contour at 9.
  ASSERT_EQ(records.size(), 14u);
  EXPECT_EQ(records[0], FirstMove(110, 600));
  EXPECT_EQ(records[4], FirstMove(1150, 600));
  EXPECT_EQ(records[9], Move(1250, 500));
  const std::vector<CReadContour> contours = Contours(records);
  ASSERT_EQ(contours.size(), 3u);
  // Glyph point (400,500) of B: 100 + 1000 + 400 = 1500 across, 600 - 500 = 100 down.
  EXPECT_EQ(contours[1].points[1], (std::pair<int, int>{1500, 100}));
}

// Text without visible characters must still yield a definition, since the object is placed in the
// movie all the same.
TEST_F(SwfTextTest, NothingToDrawLeavesTheStylesAndTheEndRecord) {
  CFakeTextObject empty(0, 0, 2000, 400, "");
  CFakeTextObject spaces(0, 0, 2000, 400, "   ");
  const std::vector<json> shapes = DefineAndRead({&empty, &spaces});
  for (const json& shape : shapes) {
    EXPECT_EQ(shape["shape"]["initialStyles"]["fill"].size(), 1u);
    EXPECT_EQ(shape["shape"]["initialStyles"]["line"].size(), 1u);
    EXPECT_TRUE(shape["shape"]["records"].empty());
  }
  EXPECT_TRUE(empty.m_strAsked.empty());
  EXPECT_TRUE(spaces.m_strAsked.empty());
  EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(SwfTextTest, FontEmIsTwentyTimesThePixelSize) {
  struct Case {
    int dpi, pointSize, em;
  };
  // Pixels are points * dpi / 72, rounded before the factor of 20. 10 points at 96 dpi is 13.33
  // pixels, so 13 * 20 = 260; scaling first would give about 267.
  const Case cases[] = {{96, 12, 320}, {120, 12, 400}, {96, 10, 260}, {72, 30, 600}};
  CSwfMovie movie;
  std::vector<std::unique_ptr<CFakeTextObject>> texts;
  for (const Case& c : cases) {
    SetScreenDpi(c.dpi); // read when the text is defined
    texts.push_back(std::make_unique<CFakeTextObject>(0, 0, 2000, 400, "x", c.pointSize));
    texts.back()->m_nDepth = static_cast<int>(texts.size());
    movie.GetFrame(0)->Place(texts.back().get());
    // Checked straight after placing, before the next round changes the resolution: exactly one
    // font opening per object.
    EXPECT_THAT(texts.back()->m_openedEms, ElementsAre(c.em)) << c.pointSize << " pt at " << c.dpi << " dpi";
  }
  EXPECT_EQ(SaveAndReadShapes(movie).size(), 4u);
}

TEST_F(SwfTextTest, MissingGlyphsAreReportedAndKeepTheirAdvance) {
  CFakeTextObject text(0, 0, 4000, 800, "a?b");
  // The unknown middle character still moves the pen, so b starts at 500 + 450 = 950.
  text.m_advances = {500, 450, 600};
  const CGlyphOutline box{{Contour(P(0, 0), {{CGlyphRecord::kLine, {P(0, 100), P(100, 100), P(100, 0)}}})}};
  text.m_glyphs[U'a'] = box;
  text.m_glyphs[U'b'] = box;
  const json shape = DefineAndRead(text);
  ASSERT_TRUE(shape.is_object());
  const std::vector<CReadContour> contours = Contours(shape["shape"]["records"]);
  ASSERT_EQ(contours.size(), 2u);
  EXPECT_EQ(contours[0].startX, 0);
  EXPECT_EQ(contours[1].startX, 950);
  ASSERT_EQ(m_diagnostics.size(), 1u);
  EXPECT_EQ(m_diagnostics[0].kind, ESwfDiagnostic::Error);
  EXPECT_EQ(m_diagnostics[0].caption, "Error");
  EXPECT_EQ(m_diagnostics[0].text, "no glyph for 63");
}

TEST_F(SwfTextTest, WithoutAdvancesEveryGlyphStartsAtTheLeft) {
  CFakeTextObject text(0, 0, 4000, 800, "ab");
  // Were these values used in spite of the failure, b would start at 500 instead of 0.
  text.m_advances = {500, 600};
  text.m_bAdvancesFail = true;
  const CGlyphOutline box{{Contour(P(0, 0), {{CGlyphRecord::kLine, {P(0, 100), P(100, 100), P(100, 0)}}})}};
  text.m_glyphs[U'a'] = box;
  text.m_glyphs[U'b'] = box;
  const std::vector<CReadContour> stacked = Contours(DefineAndRead(text)["shape"]["records"]);
  ASSERT_EQ(stacked.size(), 2u);
  EXPECT_EQ(stacked[1].startX, 0);
}

TEST_F(SwfTextTest, FallbackFaceIsReportedOncePerTextObject) {
  // The empty text asks for no glyphs, so the substituted face is the only thing left to report.
  CFakeTextObject text(0, 0, 4000, 800, "");
  text.m_strFallback = "Liberation Sans";
  CSwfMovie movie;
  movie.GetFrame(0)->Place(&text);
  text.SetFillColor({200, 0, 0, 255}); // a second definition
  movie.GetFrame(1)->Remove(&text);
  movie.GetFrame(1)->Place(&text);
  // Two openings show that the text really was defined twice; the single diagnostic below is then
  // due to the object remembering its report.
  EXPECT_EQ(text.m_openedEms.size(), 2u);
  SaveMovie(movie);
  EXPECT_TRUE(ParseMovieIndependently(PathOf("movie.swf")).is_object());
  ASSERT_EQ(m_diagnostics.size(), 1u);
  EXPECT_EQ(m_diagnostics[0].caption, "Error");
  EXPECT_EQ(m_diagnostics[0].text, "The font 'Fake Face' is not installed; using 'Liberation Sans' instead.");
}

// The same with the installed fonts.

TEST_F(SwfTextTest, InstalledFontDrawsClosedContoursWithinTheBox) {
  // 24 points at 96 dpi: an em of 640 twips.
  struct Case {
    const char* face;
    bool bold, italic;
    const char* text;
  };
  // The texts are UTF-8 written as byte escapes, which keeps them independent of the source file's
  // encoding.
  const Case cases[] = {
      {"Arial", false, false, "Hello, world \xCE\xA9 \xE2\x89\xA0 8"}, // Omega, not equal: beyond cp1252
      {"Times New Roman", true, false, "Quod \xC3\xA9t\xC3\xA9 \xE2\x82\xAC 5"}, // é, €
      {"Palatino Linotype", false, true, "Ragged & gay"},
      {"Comic Sans MS", false, false, "Comic 8"},
      {"Georgia", true, true, "Wavy 0%"},
      {"Impact", false, false, "IMPACT"},
      {"Arial Black", false, false, "Black"},
  };
  std::vector<std::unique_ptr<CSwfTextObject>> texts;
  std::vector<CSwfShapeObject*> objects;
  for (const Case& c : cases) {
    texts.push_back(std::make_unique<CSwfTextObject>(200, 100, 6200, 1100, c.face, c.text, 24, c.bold,
                                                     c.italic, 0x000000));
    texts.back()->m_nLineWidth = 0;
    objects.push_back(texts.back().get());
  }
  const std::vector<json> shapes = DefineAndRead(objects);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(cases[i].face);
    const json& records = shapes[i]["shape"]["records"];
    const std::vector<CReadContour> contours = Contours(records);
    // The shortest texts set this limit: with ordinary letter shapes, Black has 3 + 1 + 2 + 1 + 1
    // = 8 contours, counting the holes in B and a.
    EXPECT_GE(contours.size(), 8u);
    // Baseline at 1100 - 250 = 850; glyphs reach at most about an em above it and half an em
    // below, and start no further left than a little before the pen.
    for (const CReadContour& contour : contours) {
      // The points include the control points. A quadratic curve stays within the triangle of its
      // ends and control point, so these limits hold for the whole curve.
      for (const auto& [x, y] : contour.points) {
        EXPECT_GE(x, 200 - 100);
        EXPECT_LE(x, 6200);
        EXPECT_GE(y, 850 - 700);
        EXPECT_LE(y, 850 + 320);
      }
    }
    // The first contour of each glyph sets the fill on the left, nothing on the right.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0]["leftFill"], 1);
    EXPECT_EQ(records[0]["rightFill"], 0);
  }
  EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(SwfTextTest, InstalledFontPlacesEachGlyphAtTheKernedPen) {
  CFontFace font;
  // The em must match the text object below: 12 points at 96 dpi is 16 pixels, times 20 is 320.
  // Advances and outlines from this font are then directly comparable with the shape.
  ASSERT_TRUE(font.Open("Arial", 320, false, false));
  std::vector<int> advances;
  // Measured over the whole string rather than letter by letter, so that any kerning between
  // neighbours is included.
  ASSERT_TRUE(font.GetCharacterAdvances(U"A B", advances));
  CGlyphOutline a, b;
  std::string error;
  ASSERT_TRUE(font.GetGlyphOutline(U'A', a, error));
  ASSERT_TRUE(font.GetGlyphOutline(U'B', b, error));

  CSwfTextObject text(300, 0, 4000, 800, "Arial", "A B", 12, false, false, 0);
  const json shape = DefineAndRead(text);
  ASSERT_TRUE(shape.is_object());
  std::vector<json> styled; // moves that set the styles: one per glyph
  for (const json& record : shape["shape"]["records"])
    if (record.contains("leftFill"))
      styled.push_back(record["moveTo"]);
  ASSERT_EQ(styled.size(), 2u);
  // Shifting right by 16 floors to whole twips, also for negative values, as the shape does. The
  // vertical value is floored before it is subtracted from the baseline at 600.
  EXPECT_EQ(styled[0]["x"], 300 + (a.m_contours[0].m_start.m_nX >> 16));
  EXPECT_EQ(styled[0]["y"], 600 - (a.m_contours[0].m_start.m_nY >> 16));
  EXPECT_EQ(styled[1]["x"], 300 + advances[0] + advances[1] + (b.m_contours[0].m_start.m_nX >> 16));
  EXPECT_EQ(Contours(shape["shape"]["records"]).size(), a.m_contours.size() + b.m_contours.size());
}

TEST_F(SwfTextTest, InstalledFontReportsMissingGlyphsAndFaces) {
  CFontFace font;
  ASSERT_TRUE(font.Open("Arial", 320, false, false));
  std::vector<int> advances;
  // U+E000 is a private use character, which ordinary fonts leave without a glyph. Its advance is
  // measured here because the text object must still apply it.
  ASSERT_TRUE(font.GetCharacterAdvances(U"x\uE000y", advances));
  CGlyphOutline y;
  std::string error;
  ASSERT_TRUE(font.GetGlyphOutline(U'y', y, error));

  // The three bytes are U+E000 in UTF-8. The y can follow directly, because it is not a hex digit
  // and so ends the escape.
  CSwfTextObject text(0, 0, 4000, 800, "Arial", "x\xEE\x80\x80y", 12, false, false, 0);
  CSwfTextObject unknown(0, 0, 4000, 800, "No Such Font 123", "Hi", 12, false, false, 0);
  CSwfTextObject unsized(0, 0, 4000, 800, "Arial", "Hi", 0, false, false, 0);
  const std::vector<json> shapes = DefineAndRead({&text, &unknown, &unsized});
  ASSERT_EQ(m_diagnostics.size(), 3u);
  for (const CDiagnostic& diagnostic : m_diagnostics) {
    EXPECT_EQ(diagnostic.kind, ESwfDiagnostic::Error);
    EXPECT_EQ(diagnostic.caption, "Error");
  }

  // The missing character keeps its advance.
  EXPECT_EQ(m_diagnostics[0].text, "The font 'Liberation Sans' has no character U+E000.");
  std::vector<int> starts;
  for (const json& record : shapes[0]["shape"]["records"])
    if (record.contains("leftFill"))
      starts.push_back(record["moveTo"]["x"]);
  // Only x and y are drawn, so the second start belongs to y.
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1], advances[0] + advances[1] + (y.m_contours[0].m_start.m_nX >> 16));

  // An unknown face is drawn in the default one.
  EXPECT_EQ(m_diagnostics[1].text,
            "The font 'No Such Font 123' is not installed; using 'Liberation Sans' instead.");
  EXPECT_FALSE(Contours(shapes[1]["shape"]["records"]).empty());

  // No usable size: nothing is drawn.
  EXPECT_NE(m_diagnostics[2].text.find("0 points"), std::string::npos) << m_diagnostics[2].text;
  // The definition is still written, just without records, so the shape keeps its place in the
  // list.
  EXPECT_TRUE(shapes[2]["shape"]["records"].empty());
}
