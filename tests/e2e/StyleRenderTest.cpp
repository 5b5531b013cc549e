// An album built in the "Classy" style from photographs, with the installed sample music and
// background, played by the real player: the background fills the canvas and the photograph
// stands in the middle of it.
#include "RenderProbe.h"
#include "ScopedEnv.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "generate/MovieGenerator.h"
#include "generate/Mp3Encoder.h"
#include "model/AlbumStyles.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/CxImage.h"
#include "platform/ProgramPath.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 460, kHeight = 345, kRate = 12;
constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};

TEST(StyleRender, ClassyShowsItsBackgroundAndThePhotograph) {
  CAlbumStyleEnv env;
  env.m_strProgramPath = ProgramPath();
  env.m_strAudioFolder = ProgramPath() + "/Audio Samples";
  const std::string clouds = StyleBackgroundPath(env, "Clouds.jpg");
  if (!std::filesystem::exists(clouds) || FindMp3Encoder().empty())
    GTEST_SKIP() << "the sample media or the encoder are missing";
  CTempDir dir;
  const CScopedEnv config("SLIDEWRIGHT_CONFIG", dir.Path("settings.ini"));
  std::ofstream(dir.Path("settings.ini")) << "";
  const CSoundEncoders previous = SetSoundEncoders({});
  InstallMp3Encoder();

  // Two photographs of 200 x 150, smaller than the canvas, so they keep their size.
  std::vector<std::string> photos;
  for (const char* name : {"one.jpg", "two.jpg"}) {
    photos.push_back(dir.Path(name));
    ASSERT_TRUE(WriteFileBytes(photos.back(), MakeTestJpeg(200, 150, kQuarters)));
  }
  CSDAData data;
  BuildAlbum(data, photos, kStyleClassy, env);
  ASSERT_EQ(data.m_strBgPictureFile, "Clouds.jpg");
  ASSERT_EQ(data.m_strBgSoundFile, "Classical.mp3");
  const std::string movie = dir.Path("classy.swf");
  CMovieWriteReport report;
  ASSERT_TRUE(GenerateMovie(data, movie, -1, -1, {}, &report));
  SetSoundEncoders(previous);
  EXPECT_EQ(report.m_nPicturesFailed, 0);
  EXPECT_EQ(report.m_nSoundsFailed, 0);
  ASSERT_TRUE(ParseMovieIndependently(movie).is_object());

  // What the background looks like on the canvas: the sample resized to fill it.
  CxImage background;
  ASSERT_TRUE(background.LoadFile(clouds));
  ASSERT_TRUE(background.Resample(kWidth, kHeight));
  auto backgroundAt = [&](const std::string& what, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
    const auto& px = background.GetPixels();
    return Probe{what, x, y, px[at], px[at + 1], px[at + 2], 24};
  };
  // The first photograph is shown alone, still, from 6 to 9 seconds (after the 3-second title
  // entrance, title and its own entrance): its quarters 50 pixels wide around the centre.
  const std::vector<Probe> probes = {
      backgroundAt("background, lower left", 20, 320),
      backgroundAt("background, upper left", 30, 30),
      backgroundAt("background, lower right", 440, 330),
      {"photograph, first quarter", 230 - 75, 172, 0x20, 0x60, 0xC0, 16},
      {"photograph, second quarter", 230 - 25, 172, 0xE0, 0xA0, 0x20, 16},
      {"photograph, third quarter", 230 + 25, 172, 0x40, 0xA0, 0x40, 16},
      {"photograph, fourth quarter", 230 + 75, 172, 0xC0, 0x30, 0x30, 16},
  };
  CRenderRequest request;
  request.m_nWidth = kWidth;
  request.m_nHeight = kHeight;
  request.m_nAtMs = MovieTimeOfFrame(12 * 9 + 18, kRate);
  for (const Probe& p : probes)
    request.m_points.emplace_back(p.x, p.y);
  request.m_strPng = dir.Path("classy.png");
  ExpectColours(RenderMovie(movie, request), probes);
}

} // namespace
