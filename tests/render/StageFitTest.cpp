/*
 * Checks how a stage is scaled into a frame: the smaller of the width and height ratios wins, and
 * the space left over is split between the two sides.
 */
#include "render/StageFit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  const char* what;
  int stageWidth, stageHeight, frameWidth, frameHeight;
  double scale;
  QRect stage;
};

class StageFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(StageFit, KeepsTheAspectCentredOnWholePixels) {
  const FitCase& c = GetParam();
  const CStageFit fit(c.stageWidth, c.stageHeight, c.frameWidth, c.frameHeight);
  EXPECT_DOUBLE_EQ(fit.Scale(), c.scale);
  EXPECT_EQ(fit.StageRect(), c.stage);
  // The stage's far corner (in twips) lands on the far corner of its area.
  const QPointF corner = fit.TwipsToFrame().map(QPointF(c.stageWidth * 20.0, c.stageHeight * 20.0));
  // x() + width() is the far edge itself, where QRect::right() would be one pixel short. The half
  // pixel allows for the area's rounding.
  EXPECT_NEAR(corner.x(), c.stage.x() + c.stage.width(), 0.5);
  EXPECT_NEAR(corner.y(), c.stage.y() + c.stage.height(), 0.5);
}

// In the square, 345 * 100 / 460 gives a height of 75; half of the 25 left over is 12.5, and the
// top lands on 12.
INSTANTIATE_TEST_SUITE_P(
    Frames, StageFit,
    ::testing::Values(
        FitCase{"4:3 in 1080p: bars left and right", 320, 240, 1920, 1080, 4.5, {240, 0, 1440, 1080}},
        FitCase{"wide in 720p: bars above and below", 640, 240, 1280, 720, 2.0, {0, 120, 1280, 480}},
        FitCase{"16:9 in 16:9: no bars", 320, 180, 1280, 720, 4.0, {0, 0, 1280, 720}},
        FitCase{"shrunk into a square", 460, 345, 100, 100, 100.0 / 460, {0, 12, 100, 75}},
        FitCase{"an empty canvas shows nothing", 0, 240, 1280, 720, 0.0, {}}));

} // namespace
