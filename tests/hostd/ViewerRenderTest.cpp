// An album published to the service, watched on its viewer page in a browser, as a friend who
// got the link would.
#include "HostdProcess.h"
#include "RenderProbe.h"
#include "ScopedEnv.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/ProgramPath.h"
#include "publish/HttpPoster.h"
#include "publish/ServicePublisher.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};

TEST(ViewerPage, PlaysThePublishedAlbum) {
  CTempDir dir;
  const CScopedEnv config("SLIDEWRIGHT_CONFIG", dir.Path("settings.ini"));
  const CScopedEnv tmp("TMPDIR", dir.Path("tmp"));
  std::filesystem::create_directories(dir.Path("tmp"));
  std::filesystem::create_directories(dir.Path("program"));
  std::filesystem::copy_file(ProgramDataFile("FlashPublication.xml"), dir.Path("program/FlashPublication.xml"));
  std::ofstream(dir.Path("settings.ini")) << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\nProgramPath=" << dir.Path("program")
                                          << "\nUserName=ann\n";
  ASSERT_TRUE(AddHostdAccount(dir.Path("data"), "ann", "a good password"));
  CHostdProcess host(dir.Path("data"));
  ASSERT_TRUE(host.Started()) << host.Log();

  // One long page: a 200 x 150 picture, centred on a 320 x 240 canvas of light green.
  CSDAData data;
  data.m_strAlbumName = "Our Trip";
  data.m_nCanvasWidth = 320;
  data.m_nCanvasHeight = 240;
  data.m_crBackground = 0x00C0F0D0; // (208, 240, 192)
  data.m_bControlPanel = 0;
  const std::string photo = dir.Path("photo.jpg");
  ASSERT_TRUE(WriteFileBytes(photo, MakeTestJpeg(200, 150, kQuarters)));
  const int id = data.m_movie.AllocateId();
  ASSERT_EQ(data.m_movie.GetImages().AddPictureFile(photo, id), id);
  auto object = std::make_unique<CSDABitmapObject>();
  object->m_nResourceId = id;
  CSDAFrame* page = data.GetPage(data.AddPage(std::make_unique<CSDAFrame>()));
  page->m_dDuration = 30.0;
  page->AddObject(std::move(object));

  CHttpPoster poster;
  const CServiceOutcome published =
      PublishToService(data, host.RequestUrl(), CServiceAccount::FromSettings("a good password"), poster);
  ASSERT_TRUE(published.m_bDone) << published.m_strMessage;

  const std::vector<Probe> probes = {
      {"background, top left", 20, 20, 208, 240, 192, 8},
      {"first quarter", 60 + 25, 120, 0x20, 0x60, 0xC0, 16},
      {"second quarter", 60 + 75, 120, 0xE0, 0xA0, 0x20, 16},
      {"third quarter", 60 + 125, 120, 0x40, 0xA0, 0x40, 16},
      {"fourth quarter", 60 + 175, 120, 0xC0, 0x30, 0x30, 16},
  };
  // The player loads its code before the first picture; a busy machine takes longer.
  CRenderResult render;
  for (const int waitMs : {3000, 10000}) {
    render = RenderPublishedPage(data.m_strPresentationUrl, "", waitMs, ProbePoints(probes), dir.Path("page.png"));
    if (ColoursMatch(render, probes))
      break;
  }
  ExpectColours(render, probes);
  if (render.m_bOk) {
    EXPECT_EQ(render.m_metadata["width"], 320);
    EXPECT_EQ(render.m_metadata["height"], 240);
  }
}

} // namespace
