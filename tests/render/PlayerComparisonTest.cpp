// Our frames of an album's movie against the pictures the movie player (Ruffle in headless
// Chromium) shows of the same movie at the same frames: a picture that moves, turns, grows
// and fades in under a text, over the background colour.
#include "RenderTestAlbum.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "generate/MovieGenerator.h"
#include "model/FileBytes.h"
#include "model/MovieTimelineData.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"
#include "render/TimelineRenderer.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 320, kHeight = 240, kRate = 12;
// The largest mean difference per colour channel (0..255) between our frame and the player's.
// Measured: below 0.2 on frames 3 and 9 and 1.2 on frame 16 (the player draws the pictures'
// hairline outlines a little heavier); pictures turned the wrong way give 4.6 and 36, a
// missing fade 4.0 and 2.6.
constexpr double kMostMeanDifference = 2.0;

TEST(PlayerComparison, FramesMatchThePlayersPictures) {
  CTempDir dir;
  CSDAData album;
  SetUpAlbum(album, kWidth, kHeight, kRate, 0xD0E0F0);
  const std::string photo = dir.Path("quarters.jpg");
  ASSERT_TRUE(WriteFileBytes(photo, MakeTestJpeg(160, 120, {0x2060C0, 0xE0A020, 0x40A040, 0xC03030})));
  const int picture = AddPicture(album, photo);
  ASSERT_NE(picture, -1);

  auto text = std::make_unique<CSDATextObject>();
  text->m_nResourceId = AddText(album, "Ab", 36, 0xC81E8C);
  text->m_strText = "Ab";
  text->m_nPointSize = 36;
  text->m_nVAlign = kAlignFar;
  auto moving = std::make_unique<CSDABitmapObject>();
  moving->m_nResourceId = picture;
  moving->m_nMoving = kMovingRight;
  moving->m_nSpin = kSpinClockwise;
  moving->m_nSizing = kSizingGrow; // from nothing to its own size
  moving->m_nFade = kFadeIn;
  AddPageWith(album, 1.5, std::move(text));
  album.GetPage(0)->AddObject(std::move(moving));

  const std::string movie = dir.Path("album.swf");
  const CRegistrySettings settings("/dev/null", false);
  ASSERT_TRUE(GenerateMovie(album, settings, movie, -1, -1));
  ASSERT_TRUE(ParseMovieIndependently(movie).is_object());
  const CMovieTimeline timeline = TimelineOf(album);
  CTimelineRenderer renderer(album, timeline, {kWidth, kHeight});
  ASSERT_EQ(renderer.FrameCount(), 18);

  for (const int frame : {3, 9, 16}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    CRenderRequest request;
    request.m_nWidth = kWidth;
    request.m_nHeight = kHeight;
    request.m_nAtMs = MovieTimeOfFrame(frame, kRate);
    request.m_strPng = dir.Path("player" + std::to_string(frame) + ".png");
    const CRenderResult played = RenderMovie(movie, request);
    ASSERT_TRUE(played.m_bOk) << played.m_strError;
    const QImage theirs(QString::fromStdString(request.m_strPng));
    ASSERT_FALSE(theirs.isNull());

    CTimelineRenderer fresh(album, timeline, {kWidth, kHeight});
    QImage ours;
    ASSERT_TRUE(fresh.Draw(frame, ours));
    EXPECT_EQ(fresh.Error(), "");
    const double difference = MeanDifference(ours, theirs);
    EXPECT_LE(difference, kMostMeanDifference);
    std::printf("frame %d: mean difference %.3f\n", frame, difference);
  }
}

} // namespace
