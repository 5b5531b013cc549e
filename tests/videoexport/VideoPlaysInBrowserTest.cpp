#include "Process.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "generate/MovieTimeline.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"
#include "render/TimelineRenderer.h"
#include "videoexport/VideoExport.h"

#include <QImage>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};
constexpr std::uint32_t kOtherQuarters[4] = {0xC03030, 0x40A040, 0xE0A020, 0x2060C0};
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The largest difference of one colour channel between two pixels.
int ChannelDifference(QRgb a, QRgb b) {
  return std::max(
      {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Whether the picture is of one colour in the square of that half side around (x, y).
bool FlatAround(const QImage& image, int x, int y, int half) {
  const QRgb centre = image.pixel(x, y);
  for (int dy = -half; dy <= half; ++dy)
    for (int dx = -half; dx <= half; ++dx)
      if (ChannelDifference(image.pixel(x + dx, y + dy), centre) > 3)
        return false;
  return true;
}

// An album of two still pages, each a picture of four coloured bands, made into a video; a
// browser plays the file, and the pictures it shows at a time of each page are those the
// renderer draws for that time, wherever the renderer's picture is of one colour (edges are
// where the encoder is allowed to blur).
TEST(VideoInBrowser, ChromiumPlaysTheVideoAndShowsTheFramesTheRendererDrew) {
  CTempDir dir;
  CRegistrySettings settings(dir.Path("settings.ini"));
  CSDAData album;
  album.m_nCanvasWidth = 160;
  album.m_nCanvasHeight = 120;
  album.m_nFrameRate = 12;
  album.m_bControlPanel = 0;
  for (int page = 0; page < 2; ++page) {
    CSDAFrame* frame = AddPicturePage(album, dir.Path("photo" + std::to_string(page) + ".jpg"), 120, 90,
                                      page == 0 ? kQuarters : kOtherQuarters);
    ASSERT_NE(frame, nullptr);
    frame->m_dDuration = 2.0;
  }
  const CMovieTimeline timeline = BuildTimeline(album, -1, -1, settings);
  const double movieSeconds = (timeline.LastFrame() + 1) / 12.0;
  const double times[] = {1.0, 3.0};

  for (const char* name : {"album.mp4", "album.webm"}) {
    SCOPED_TRACE(name);
    CVideoExportRequest request;
    request.m_strOutput = dir.Path(name);
    request.m_options.m_nWidth = kWidth;
    request.m_options.m_nHeight = kHeight;
    request.m_options.m_nFrameRate = 30;
    request.m_options.m_eQuality = EVideoQuality::kHigh;
    std::atomic<bool> cancel{false};
    bool cancelled = false;
    std::string error;
    ASSERT_TRUE(ExportVideo(
        album, settings, request, [](const CVideoExportProgress&) {}, cancel, cancelled, error))
        << error;

    std::vector<std::string> args = {
        SLIDEWRIGHT_NODE, std::string(SLIDEWRIGHT_NODE_TOOLS) + "/video-play.mjs", request.m_strOutput};
    for (std::size_t i = 0; i < std::size(times); ++i) {
      args.push_back("--frame");
      args.push_back(std::to_string(times[i]) + "=" + dir.Path("shown" + std::to_string(i) + ".png"));
    }
    const CProcessResult played = RunProcess(args);
    ASSERT_EQ(played.m_nExit, 0) << played.m_strOut << played.m_strErr;
    const nlohmann::json facts = nlohmann::json::parse(played.m_strOut);
    EXPECT_TRUE(facts.value("played", false));
    EXPECT_EQ(facts.value("width", 0), kWidth);
    EXPECT_EQ(facts.value("height", 0), kHeight);
    EXPECT_NEAR(facts.value("duration", 0.0), movieSeconds, 1.0 / 30 + 0.01);

    CTimelineRenderer renderer(album, timeline, QSize(kWidth, kHeight));
    std::vector<QRgb> centres;
    for (std::size_t i = 0; i < std::size(times); ++i) {
      SCOPED_TRACE(times[i]);
      QImage drawn;
      renderer.Draw(static_cast<int>(times[i] * 12), drawn);
      const QImage shown(QString::fromStdString(dir.Path("shown" + std::to_string(i) + ".png")));
      ASSERT_EQ(shown.size(), QSize(kWidth, kHeight));
      int compared = 0, worst = 0;
      for (int y = 8; y < kHeight - 8; y += 8)
        for (int x = 8; x < kWidth - 8; x += 8) {
          if (!FlatAround(drawn, x, y, 4))
            continue;
          ++compared;
          worst = std::max(worst, ChannelDifference(drawn.pixel(x, y), shown.pixel(x, y)));
        }
      // Measured: 855 points, at most 6 to 8 apart in either kind of file at this quality.
      EXPECT_GT(compared, 400);
      EXPECT_LE(worst, 14) << "over " << compared << " points";
      centres.push_back(shown.pixel(kWidth / 2 - 20, kHeight / 2));
    }
    // The two pages show different pictures.
    EXPECT_GT(ChannelDifference(centres[0], centres[1]), 64);
  }
}

} // namespace
