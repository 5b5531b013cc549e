// Movies with many objects and transforms, read back by the independent parser: every tag
// must parse, and what it reads must be what was placed.
#include "SwfOracle.h"

#include "SwfTestUtil.h"
#include "swf/SwfActions.h"
#include "swf/SwfMovie.h"
#include "swf/SwfPathObject.h"
#include "swf/SwfRectObject.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {
// What one tag of the movie should read as.
struct ExpectedTag {
  std::string m_strType;
  // -1 marks a field that this kind of tag lacks; Compare does not look at it there.
  int m_nId = -1;
  int m_nDepth = -1;
  // Both transforms are copies taken at the placement, since the object's fields change again in
  // later frames. Empty means that the tag must carry none.
  std::optional<CSwfMatrix> m_matrix;
  std::optional<CSwfColorTransform> m_colorTransform;
};

// Places and removes objects and notes the tags each call must produce.
class PlacementLog {
public:
  void Place(CSwfFrame* frame, CSwfShapeObject& object) {
    // Has to be read before the call: Place defines the object when needed, and afterwards the
    // flag no longer tells whether a DefineShape was written. The id is read after the call,
    // because a new definition changes it.
    const bool defines = !object.m_bDefined;
    frame->Place(&object);
    if (defines)
      m_tags.push_back(Tag("DefineShape", object.m_nId, -1));
    // GetMatrix gives a value for an untransformed object too, so HasMatrix decides whether the
    // tag should hold a matrix.
    m_tags.push_back({"PlaceObject", object.m_nId, object.m_nDepth,
                      object.HasMatrix() ? object.GetMatrix() : std::nullopt, object.GetColorTransform()});
  }
  void Remove(CSwfFrame* frame, CSwfShapeObject& object) {
    frame->Remove(&object);
    m_tags.push_back(Tag("RemoveObject", object.m_nId, object.m_nDepth));
  }
  // Only notes the tag; the movie writes its ShowFrame tags by itself when saved.
  void EndFrame() { m_tags.push_back(Tag("ShowFrame", -1, -1)); }

  void Compare(const nlohmann::json& movie) const {
    ASSERT_TRUE(movie.is_object());
    const auto& tags = movie["tags"];
    // Stops here on a different count, since the loop indexes both lists with the same i.
    ASSERT_EQ(tags.size(), m_tags.size());
    for (std::size_t i = 0; i < m_tags.size(); ++i) {
      const ExpectedTag& want = m_tags[i];
      const auto& got = tags[i];
      SCOPED_TRACE("tag " + std::to_string(i) + " " + want.m_strType);
      // Fatal, because which fields can be read below depends on the type.
      ASSERT_EQ(got["type"], want.m_strType);
      // The parser folds tag versions together; the raw code tells which one was written.
      const std::map<std::string, int> codes = {
          {"DefineShape", 32}, {"PlaceObject", 26}, {"RemoveObject", 5}, {"ShowFrame", 1}};
      EXPECT_EQ(got["code"], codes.at(want.m_strType));
      if (want.m_strType == "DefineShape") {
        EXPECT_EQ(got["id"], want.m_nId);
      }
      if (want.m_strType == "RemoveObject" || want.m_strType == "PlaceObject") {
        EXPECT_EQ(got["characterId"], want.m_nId);
        EXPECT_EQ(got["depth"], want.m_nDepth);
      }
      if (want.m_strType != "PlaceObject")
        continue;
      ASSERT_EQ(got.contains("matrix"), want.m_matrix.has_value());
      if (want.m_matrix) {
        const auto& m = got["matrix"];
        // Epsilons are the raw 16.16 fixed-point integers, so the comparison is exact and needs no
        // tolerance.
        EXPECT_EQ(m["scaleX"]["epsilons"], want.m_matrix->m_nScaleX);
        EXPECT_EQ(m["scaleY"]["epsilons"], want.m_matrix->m_nScaleY);
        EXPECT_EQ(m["rotateSkew0"]["epsilons"], want.m_matrix->m_nRotateSkew0);
        EXPECT_EQ(m["rotateSkew1"]["epsilons"], want.m_matrix->m_nRotateSkew1);
        EXPECT_EQ(m["translateX"], want.m_matrix->m_nTranslateX);
        EXPECT_EQ(m["translateY"], want.m_matrix->m_nTranslateY);
      }
      ASSERT_EQ(got.contains("colorTransform"), want.m_colorTransform.has_value());
      if (want.m_colorTransform) {
        const auto& cx = got["colorTransform"];
        // A fade changes only the alpha factor; the colour factors stay at 255, in units of 1/256.
        EXPECT_EQ(cx["redMult"]["epsilons"], 255);
        EXPECT_EQ(cx["alphaMult"]["epsilons"], want.m_colorTransform->m_nT1[3]);
        EXPECT_EQ(cx["alphaAdd"], 0);
      }
    }
  }

private:
  static ExpectedTag Tag(const char* type, int id, int depth) {
    ExpectedTag tag;
    tag.m_strType = type;
    tag.m_nId = id;
    tag.m_nDepth = depth;
    return tag;
  }

  std::vector<ExpectedTag> m_tags;
};
} // namespace

using SwfOracleTest = SwfTest;

TEST_F(SwfOracleTest, AnimatedShapesReadBackAsPlaced) {
  // The fixed seed makes the engine repeat its sequence on every run, so a failure can be
  // reproduced. pick includes both ends of its range.
  std::mt19937 random(20261215);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

  std::vector<std::unique_ptr<CSwfShapeObject>> objects;
  for (int i = 0; i < 6; ++i) {
    // Right and bottom are set afterwards as left and top plus zero or more, so the edges never
    // cross, though a box may have no width or height.
    auto rect = std::make_unique<CSwfRectObject>(pick(-3000, 3000), pick(-3000, 3000), 0, 0);
    rect->m_nRight = rect->m_nLeft + pick(0, 30000);
    rect->m_nBottom = rect->m_nTop + pick(0, 30000);
    // The first factor is 0 about half the time, which gives a rectangle without a line style.
    rect->m_nLineWidth = pick(0, 1) * pick(1, 400);
    if (i % 3 == 2)
      rect->SetGradient({255, 0, 0, 255}, {0, 0, 255, 128});
    objects.push_back(std::move(rect));
  }
  auto path = std::make_unique<CSwfPathObject>(-500, 700);
  for (int i = 0; i < 40; ++i) { // a definition far longer than 62 bytes
    // Moves fall on i = 9, 19, 29 and 39, so the outline has several parts and ends in a move with
    // no line after it.
    if (i % 10 == 9)
      path->MoveTo(pick(-20000, 20000), pick(-20000, 20000));
    else
      path->LineTo(pick(-30000, 30000), i % 4 == 0 ? 0 : pick(-30000, 30000));
  }
  objects.push_back(std::move(path));
  // Depths 1 to 7, one per object, so that no two objects compete for the same place.
  for (std::size_t i = 0; i < objects.size(); ++i)
    objects[i]->m_nDepth = static_cast<int>(i) + 1;

  CSwfMovie movie;
  movie.m_nWidth = 640 * 20;
  movie.m_nHeight = 480 * 20;
  PlacementLog log;
  std::vector<bool> shown(objects.size(), false);
  for (int frame = 0; frame < 30; ++frame) {
    CSwfFrame* current = movie.GetFrame(frame);
    for (std::size_t i = 0; i < objects.size(); ++i) {
      CSwfShapeObject& object = *objects[i];
      // What is on display goes first, which frees its depth before the object is placed again
      // with new values.
      if (shown[i])
        log.Remove(current, object);
      shown[i] = pick(0, 4) != 0;
      if (!shown[i])
        continue;
      object.m_nX = pick(-12000, 12000);
      object.m_nY = pick(0, 3) == 0 ? 0 : pick(-12000, 12000);
      // Whole degrees in 16.16 fixed point, up to two turns either way.
      object.m_nRotation = pick(0, 2) == 0 ? 0 : pick(-720, 720) << 16;
      // 0x10000 is a factor of 1, so the range runs from 0 to 4.
      object.m_nScaleX = pick(0, 3) == 0 ? 0x10000 : pick(0, 0x40000);
      object.m_nScaleY = pick(0, 3) == 0 ? object.m_nScaleX : pick(0, 0x40000);
      // -1 means no fade; 0 to 100 is a percentage.
      object.m_nAlpha = pick(0, 2) == 0 ? -1 : pick(0, 100);
      // The setter drops the definition, so the log then expects a new DefineShape ahead of the
      // placement.
      if (pick(0, 9) == 0)
        object.SetFillColor({static_cast<std::uint8_t>(pick(0, 255)), 40, 90, 255});
      log.Place(current, object);
    }
    log.EndFrame();
  }
  SaveMovie(movie);
  log.Compare(ParseMovieIndependently(PathOf("movie.swf")));
}
