// A published folder opened in a browser, as the person it was sent to would: straight from the
// disk with the browser's ordinary rules, and from a web server. Either way the page must play
// the movie with the player files published beside it.
#include "RenderProbe.h"
#include "ScopedEnv.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/ProgramPath.h"
#include "platform/UserDialogs.h"
#include "publish/LocalPublisher.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQuarters[4] = {0x2060C0, 0xE0A020, 0x40A040, 0xC03030};

class CQuietUi : public IPublishUi {
public:
  explicit CQuietUi(std::string folder) : m_strFolder(std::move(folder)) {}
  void SetStatus(std::string_view) override {}
  void SetProgress(int) override {}
  bool IsCancelRequested() override { return false; }
  bool ChooseFolder(const std::string&, std::string_view, std::string& folder) override {
    folder = m_strFolder;
    return true;
  }
  void PublicationEnded() override {}
  void OpenWebPage(const std::string&) override {}
  void GoToNextStep() override {}

private:
  std::string m_strFolder;
};

class CNoDialogs : public IUserDialogs {
public:
  void ShowMessage(std::string_view, std::string_view text, EIcon) override { ADD_FAILURE() << text; }
  EAnswer AskYesNoCancel(std::string_view, std::string_view) override { return EAnswer::kCancel; }
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }
};

TEST(PublishedPage, PlaysFromTheDiskAndFromAWebServer) {
  CTempDir dir;
  const CScopedEnv config("SLIDEWRIGHT_CONFIG", dir.Path("settings.ini"));
  std::filesystem::create_directories(dir.Path("program"));
  std::filesystem::copy_file(ProgramDataFile("FLTemp.htm"), dir.Path("program/FLTemp.htm"));
  std::ofstream(dir.Path("program/slidewright-player")) << "#!/bin/sh\n";
  std::filesystem::permissions(dir.Path("program/slidewright-player"), std::filesystem::perms::owner_all);
  std::ofstream(dir.Path("settings.ini")) << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\nProgramPath=" << dir.Path("program")
                                          << "\n";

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

  CQuietUi ui(dir.Path("site"));
  CNoDialogs dialogs;
  std::string why;
  ASSERT_EQ(PublishToFolder(data, ui, dialogs, &why), EPublishResult::kComplete) << why;

  const std::vector<Probe> probes = {
      {"background, top left", 20, 20, 208, 240, 192, 8},
      {"first quarter", 60 + 25, 120, 0x20, 0x60, 0xC0, 16},
      {"second quarter", 60 + 75, 120, 0xE0, 0xA0, 0x20, 16},
      {"third quarter", 60 + 125, 120, 0x40, 0xA0, 0x40, 16},
      {"fourth quarter", 60 + 175, 120, 0xC0, 0x30, 0x30, 16},
  };
  const std::vector<std::pair<int, int>> points = ProbePoints(probes);
  const struct {
    const char* how;
    std::string url, serve;
  } ways[] = {
      {"from the disk", "file://" + dir.Path("site/Our Trip/Our Trip.htm"), ""},
      {"from a web server", "Our Trip/Our Trip.htm", dir.Path("site")},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // The player unpacks its code before the first picture; on a busy machine that takes
    // longer, so the picture is taken again after a longer wait before the test gives up.
    CRenderResult render;
    for (const int waitMs : {3000, 10000}) {
      render = RenderPublishedPage(way.url, way.serve, waitMs, points, dir.Path("page.png"));
      if (ColoursMatch(render, probes))
        break;
    }
    ExpectColours(render, probes);
    if (render.m_bOk) {
      EXPECT_EQ(render.m_metadata["width"], 320);
      EXPECT_EQ(render.m_metadata["height"], 240);
    }
  }
}

} // namespace
