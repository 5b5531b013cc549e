/*
 * Checks which objects a display list shows at a frame, and in what state. Timeline turns short
 * placement rows into a movie timeline, the list is built from that, and ObjectsAt is compared
 * with what Shown makes, lowest depth first. Placements hold pixels and float scales, the results
 * twips and 16.16 fixed point.
 */
#include "render/DisplayList.h"

#include "model/MovieTimelineData.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kSound = 99; // a resource with no picture

struct Placement {
  int id, depth, start, end;
  CFOState state;
  int next = -1; // index of the linked placement
};

// Instances are added in the order of the rows, so a row's index is also its instance's index,
// which is what next relies on.
CMovieTimeline Timeline(const std::vector<Placement>& placements) {
  CMovieTimeline timeline;
  for (const Placement& p : placements) {
    auto in = std::make_unique<CFOInstance>();
    in->m_nResourceId = p.id;
    in->m_nDepth = p.depth;
    in->m_nStartFrame = p.start;
    in->m_nEndFrame = p.end;
    in->m_state = p.state;
    if (p.next != -1)
      in->m_link = CTweenData(timeline.m_tweens.Add(std::make_unique<CTweenObject>()), p.next);
    timeline.m_instances.Add(std::move(in));
  }
  return timeline;
}

struct ShownCase {
  const char* what;
  std::vector<Placement> placements;
  int frame;
  std::vector<CPlacedObject> shown; // back to front
};

// The default scale 0x10000 is 1.0. Fields without a parameter keep the defaults of CPlacedObject.
CPlacedObject Shown(int depth, int id, int x, int y, int alpha = 100, int scale = 0x10000) {
  CPlacedObject o;
  o.m_nDepth = depth;
  o.m_nResourceId = id;
  o.m_nX = x;
  o.m_nY = y;
  o.m_nAlpha = alpha;
  o.m_nScaleX = o.m_nScaleY = scale;
  return o;
}

class DisplayListCases : public ::testing::TestWithParam<ShownCase> {};

TEST_P(DisplayListCases, ShowsWhatThePlayerShows) {
  const ShownCase& c = GetParam();
  // The callback tells the list which ids have a picture; this is what drops the kSound placement.
  CDisplayList list(Timeline(c.placements), [](int id) { return id != kSound; });
  EXPECT_EQ(list.ObjectsAt(c.frame), c.shown) << c.what;
}

// Linked from frame 0 to frame 10, these two give at frame 5 x = 20 pixels = 400 twips, y = 30
// pixels = 600 twips and alpha 50.
const CFOState kAt10{10, 20, 1.0f, 0.0f, 100};
const CFOState kAt30{30, 40, 1.0f, 0.0f, 0};

// An object is gone at its end frame: 2 to 5 is not shown at 5. The one-frame placement 4 to 5
// that comes last is the exception and is still there at 5. INT_MAX pixels times 20 would
// overflow, so the result stops at the largest int.
INSTANTIATE_TEST_SUITE_P(
    Timelines, DisplayListCases,
    ::testing::Values(
        ShownCase{"before its start", {{1, 3, 2, 5, kAt10}, {2, 9, 0, 9, kAt10}}, 1, {Shown(9, 2, 200, 400)}},
        ShownCase{"placed at its start, in twips",
                  {{1, 3, 2, 5, kAt10}, {2, 9, 0, 9, kAt10}},
                  2,
                  {Shown(3, 1, 200, 400), Shown(9, 2, 200, 400)}},
        ShownCase{
            "removed at its end", {{1, 3, 2, 5, kAt10}, {2, 9, 0, 9, kAt10}}, 5, {Shown(9, 2, 200, 400)}},
        ShownCase{"a sound is not shown", {{kSound, 3, 0, -1, kAt10}}, 0, {}},
        ShownCase{"a second placement on a depth in use is ignored",
                  {{1, 3, 0, -1, kAt10}, {2, 3, 1, -1, kAt30}},
                  2,
                  {Shown(3, 1, 200, 400)}},
        ShownCase{"half way along a link",
                  {{1, 3, 0, -1, kAt10, 1}, {1, 3, 10, 11, kAt30}, {2, 1, 0, 20, {}}},
                  5,
                  {Shown(1, 2, 0, 0), Shown(3, 1, 400, 600, 50)}},
        ShownCase{"the linked end state at its frame",
                  {{1, 3, 0, -1, kAt10, 1}, {1, 3, 10, 11, kAt30}, {2, 1, 0, 20, {}}},
                  10,
                  {Shown(1, 2, 0, 0), Shown(3, 1, 600, 800, 0)}},
        ShownCase{
            "a last short placement stays to the end", {{1, 3, 4, 5, kAt10}}, 5, {Shown(3, 1, 200, 400)}},
        ShownCase{"absurd values held within int",
                  {{1, 3, 0, -1, CFOState(std::numeric_limits<int>::max(), 0, 1e30f, 0.0f, 100)}},
                  0,
                  {Shown(3, 1, std::numeric_limits<int>::max(), 0, 100, std::numeric_limits<int>::max())}}));

// Going back replays the timeline from its start.
TEST(DisplayList, GoesBackToAnEarlierFrame) {
  CDisplayList list(Timeline({{1, 3, 2, 5, kAt10}}), [](int) { return true; });
  // The later frame has to be asked for first: the object ended at 5, so the list is empty and
  // must bring it back for frame 3. In rising order nothing would go back.
  EXPECT_EQ(list.ObjectsAt(6).size(), 0u);
  EXPECT_EQ(list.ObjectsAt(3), std::vector<CPlacedObject>{Shown(3, 1, 200, 400)});
}

} // namespace
