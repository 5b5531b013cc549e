/*
 * Checks how shape objects turn into definition and placement tags. Rectangles and paths are
 * placed in, and sometimes removed from, the frames of a movie; the movie is saved, and the file
 * is read back by a separate parser whose JSON is compared with the geometry, styles and
 * transforms that were set. The first placement defines a shape and gives it an id, later ones
 * reuse that id, and a style setter forces a new definition. Transform fields belong to the
 * placement and can change without one.
 */
#include "SwfOracle.h"
#include "SwfTestUtil.h"
#include "swf/SwfMovie.h"
#include "swf/SwfPathObject.h"
#include "swf/SwfRectObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using SwfShapeTest = SwfTest;

TEST_F(SwfShapeTest, RectangleWithDefaultStyles) {
  CSwfMovie movie;
  CSwfRectObject rect(0, 0, 2000, 1000);
  movie.GetFrame(0)->Place(&rect);
  const Bytes bytes = SaveMovie(movie);
  // DefineShape3 of 36 bytes: id, bounds, one white fill, one black 20-twip line, 1 + 1 index bits.
  const Bytes define = {0x24, 0x08, 0x01, 0x00,                         // header, id
                        0x60, 0x00, 0x3E, 0x80, 0x00, 0x1F, 0x40,       // bounds
                        0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,             // fills
                        0x01, 0x14, 0x00, 0x00, 0x00, 0x00, 0xFF,       // lines
                        0x11,                                           // index bits
                        0x34, 0x27, 0xD0, 0xFA, 0x3C, 0xAF, 0xA7, 0xA2, // records
                        0x0B, 0xF9, 0x60, 0xB8, 0x00};
  // The definition comes first after the 22 header bytes. It is 38 bytes long: a 2-byte tag header
  // and the 36-byte body.
  EXPECT_THAT(Slice(bytes, 22, define.size()), ElementsAreArray(define));
  // Then the placement: no matrix, no colour transform.
  EXPECT_THAT(Slice(bytes, 22 + 38, 7), ElementsAre(0x85, 0x06, 0x02, 0x01, 0x00, 0x01, 0x00));

  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  ASSERT_TRUE(parsed.is_object());
  const auto& shape = parsed["tags"][0];
  EXPECT_EQ(shape["type"], "DefineShape");
  EXPECT_EQ(shape["bounds"], (nlohmann::json{{"xMin", 0}, {"xMax", 2000}, {"yMin", 0}, {"yMax", 1000}}));
  const auto& records = shape["shape"]["records"];
  // One style change with a move and four edges; the parser does not list the end record.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0]["moveTo"], (nlohmann::json{{"x", 0}, {"y", 0}}));
  // The box runs from 0 to 2000, yet each side is 2001 or 1001 long. Opposite sides cancel out, so
  // the outline closes where it began.
  const int deltas[4][2] = {{2001, 0}, {0, 1001}, {-2001, 0}, {0, -1001}}; // one twip past the bounds
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(records[i + 1]["delta"]["x"], deltas[i][0]) << i;
    EXPECT_EQ(records[i + 1]["delta"]["y"], deltas[i][1]) << i;
  }
}

TEST_F(SwfShapeTest, PlacementFlagsFollowTransformAndFade) {
  struct Case {
    const char* name;
    int x, alpha;
    // Bit 0x04 stands for a matrix and 0x08 for a colour transform; 0x02, set in every row, says
    // that the tag names a character. Only the first two are compared below.
    std::uint8_t flags;
  };
  const Case cases[] = {
      {"plain", 0, -1, 0x02}, {"moved", 20, -1, 0x06}, {"faded", 0, 50, 0x0A}, {"both", 20, 0, 0x0E}};
  for (const Case& c : cases) {
    CSwfMovie movie;
    CSwfRectObject rect(0, 0, 100, 100);
    rect.m_nDepth = 7;
    movie.GetFrame(0); // define in the first frame ...
    // With this flag set Place writes the definition but no placement, so the PlaceObject under
    // test ends up alone in the second frame. It has to be cleared before the second Place.
    rect.m_bDefineOnly = true;
    movie.GetFrame(0)->Place(&rect);
    rect.m_bDefineOnly = false;
    rect.m_nX = c.x;
    // -1 leaves the fade out, whereas 0 is a real fade to fully transparent; "both" makes sure
    // that 0 is not taken for unset.
    rect.m_nAlpha = c.alpha;
    movie.GetFrame(1)->Place(&rect); // ... and show it in the second
    SaveMovie(movie);
    const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
    ASSERT_THAT(TagTypes(parsed), ElementsAre("DefineShape", "ShowFrame", "PlaceObject", "ShowFrame"))
        << c.name;
    const auto& place = parsed["tags"][2];
    EXPECT_EQ(place["depth"], 7) << c.name;
    EXPECT_EQ(place["characterId"], 1) << c.name;
    EXPECT_EQ(place.contains("matrix"), (c.flags & 0x04) != 0) << c.name;
    EXPECT_EQ(place.contains("colorTransform"), (c.flags & 0x08) != 0) << c.name;
    if (c.x != 0) {
      EXPECT_EQ(place["matrix"]["translateX"], c.x) << c.name;
    }
    if (c.alpha >= 0) {
      // 50 percent of 255 is 127.5, cut to 127.
      EXPECT_EQ(place["colorTransform"]["alphaMult"]["epsilons"], c.alpha == 50 ? 127 : 0) << c.name;
    }
  }
}

TEST_F(SwfShapeTest, DefinedOncePlacedManyTimesAndRedefinedBySetters) {
  CSwfMovie movie;
  CSwfRectObject rect(0, 0, 400, 400);
  rect.m_nDepth = 3;
  movie.GetFrame(0)->Place(&rect);
  // The old placement is removed before the new one at the same depth, and no DefineShape comes
  // between them, because the shape is still defined.
  movie.GetFrame(1)->Remove(&rect);
  movie.GetFrame(1)->Place(&rect);
  rect.m_rgbaFill = {1, 2, 3, 255}; // a direct write keeps the definition
  movie.GetFrame(2)->Remove(&rect);
  movie.GetFrame(2)->Place(&rect);
  rect.SetFillColor({200, 0, 0, 255}); // a setter makes a new one
  movie.GetFrame(3)->Remove(&rect);
  movie.GetFrame(3)->Place(&rect);
  // The id changed with the fourth frame's Place, not with the setter's caller doing anything
  // more.
  EXPECT_EQ(rect.m_nId, 2);
  const Bytes bytes = SaveMovie(movie);

  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  EXPECT_THAT(TagTypes(parsed), ElementsAre("DefineShape", "PlaceObject", "ShowFrame",  //
                                            "RemoveObject", "PlaceObject", "ShowFrame", //
                                            "RemoveObject", "PlaceObject", "ShowFrame", //
                                            "RemoveObject", "DefineShape", "PlaceObject", "ShowFrame"));
  const auto& tags = parsed["tags"];
  // Index 3 is the removal that opens the second frame, 10 and 11 are the new definition and its
  // placement in the fourth.
  EXPECT_EQ(tags[3]["characterId"], 1);
  EXPECT_EQ(tags[3]["depth"], 3);
  EXPECT_EQ(tags[10]["id"], 2);
  EXPECT_EQ(tags[10]["shape"]["initialStyles"]["fill"][0]["color"]["r"], 200);
  EXPECT_EQ(tags[11]["characterId"], 2);
}

TEST_F(SwfShapeTest, PathBoundsHoldEveryPointAndMovesSplitTheOutline) {
  CSwfPathObject path(100, 100);
  // Before any line the box is just the starting point.
  EXPECT_EQ(path.m_nLeft, 100);
  EXPECT_EQ(path.m_nBottom, 100);
  // Line coordinates are relative, move coordinates absolute: the pen goes from (100,100) to
  // (-200,150), stays there, jumps to (500,-20) and ends at (510,380). The box below takes its
  // extremes from these points.
  path.LineTo(-300, 50);
  path.LineTo(0, 0);
  path.MoveTo(500, -20);
  path.LineTo(10, 400);
  EXPECT_EQ(path.m_nLeft, -200);
  EXPECT_EQ(path.m_nTop, -20);
  EXPECT_EQ(path.m_nRight, 510);
  EXPECT_EQ(path.m_nBottom, 380);
  // A width of 0 means no line style at all, so the line array in the definition is empty.
  path.m_nLineWidth = 0;

  CSwfMovie movie;
  movie.GetFrame(0)->Place(&path);
  SaveMovie(movie);
  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  ASSERT_TRUE(parsed.is_object());
  const auto& shape = parsed["tags"][0];
  EXPECT_EQ(shape["bounds"], (nlohmann::json{{"xMin", -200}, {"xMax", 510}, {"yMin", -20}, {"yMax", 380}}));
  EXPECT_TRUE(shape["shape"]["initialStyles"]["line"].empty());
  const auto& records = shape["shape"]["records"];
  // Two moves and three lines; the line of length zero is kept as a record of its own.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0]["moveTo"], (nlohmann::json{{"x", 100}, {"y", 100}}));
  // The fill is chosen once, together with the first move, and holds for the rest of the outline.
  EXPECT_EQ(records[0]["rightFill"], 1);
  EXPECT_EQ(records[1]["delta"], (nlohmann::json{{"x", -300}, {"y", 50}}));
  EXPECT_EQ(records[2]["delta"], (nlohmann::json{{"x", 0}, {"y", 0}}));
  EXPECT_EQ(records[3]["moveTo"], (nlohmann::json{{"x", 500}, {"y", -20}}));
  EXPECT_FALSE(records[3].contains("rightFill")) << "a later move changes no style";
  EXPECT_EQ(records[4]["delta"], (nlohmann::json{{"x", 10}, {"y", 400}}));
}

TEST_F(SwfShapeTest, GradientSpansTheMiddleHalfOfTheBox) {
  // Both ends count towards the size: 2099 - 100 + 1 = 2000 wide and 599 - 200 + 1 = 400 high.
  CSwfRectObject band(100, 200, 2099, 599);
  band.SetGradient({255, 0, 0, 255}, {0, 0, 255, 255});
  band.SetGradient({0, 255, 0, 255}, {0, 0, 0, 255}); // setting it again replaces the colours
  CSwfMovie movie;
  movie.GetFrame(0)->Place(&band);
  SaveMovie(movie);
  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  ASSERT_TRUE(parsed.is_object());
  const auto& fill = parsed["tags"][0]["shape"]["initialStyles"]["fill"][0];
  // A gradient is defined on a square 32768 units wide. Scaled by 2000 / 65536 it covers 1000
  // twips, half of the box's 2000.
  EXPECT_EQ(fill["matrix"]["scaleX"]["epsilons"], 2000);
  EXPECT_EQ(fill["matrix"]["scaleY"]["epsilons"], 400);
  EXPECT_EQ(fill["matrix"]["rotateSkew0"]["epsilons"], 0);
  // The centre is (100 + 2099) / 2 = 1099.5, cut to 1099; the vertical centre 399.5 becomes 399 in
  // the same way.
  EXPECT_EQ(fill["matrix"]["translateX"], 1099);
  EXPECT_EQ(fill["matrix"]["translateY"], 399);
  const auto& colors = fill["gradient"]["colors"];
  // Two stops, not four: the second SetGradient left nothing of the first.
  ASSERT_EQ(colors.size(), 2u);
  EXPECT_EQ(colors[0]["ratio"], 0);
  EXPECT_EQ(colors[0]["color"]["g"], 255);
  EXPECT_EQ(colors[1]["ratio"], 255);
}
