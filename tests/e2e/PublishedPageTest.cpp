// A published folder opened in a browser, as the person it was sent to would: straight from the
// disk with the browser's ordinary rules, and from a web server. Either way the page must play
// the movie with the player files published beside it.
#include "RenderProbe.h"
#include "ScopedEnv.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestAlbum.h"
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

// Answers the publisher without a person: the folder question gets the path given at construction,
// cancelling is never requested, and status, progress and page-opening calls do nothing.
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

// A message shown during publishing fails the test with its text but does not stop it; the two
// questions get the answers cancel and false.
class CNoDialogs : public IUserDialogs {
public:
  void ShowMessage(std::string_view, std::string_view text, EIcon) override { ADD_FAILURE() << text; }
  EAnswer AskYesNoCancel(std::string_view, std::string_view) override { return EAnswer::kCancel; }
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }
};

TEST(PublishedPage, PlaysFromTheDiskAndFromAWebServer) {
  CTempDir dir;
  // Declared after dir, so it is destroyed first, while the folder holding the settings file still
  // exists.
  const CScopedEnv config("SLIDEWRIGHT_CONFIG", dir.Path("settings.ini"));
  std::filesystem::create_directories(dir.Path("program"));
  std::filesystem::copy_file(ProgramDataFile("FLTemp.htm"), dir.Path("program/FLTemp.htm"));
  // The player here is a script with nothing but its interpreter line, marked executable below; it
  // draws nothing itself.
  std::ofstream(dir.Path("program/slidewright-player")) << "#!/bin/sh\n";
  std::filesystem::permissions(dir.Path("program/slidewright-player"), std::filesystem::perms::owner_all);
  WriteTestSettings(dir.Path("settings.ini"), "ProgramPath=" + dir.Path("program") + "\n");

  CSDAData data;
  ASSERT_TRUE(MakeShowcaseAlbum(data, dir.Path("photo.jpg")));

  CQuietUi ui(dir.Path("site"));
  CNoDialogs dialogs;
  std::string why;
  // An assertion, because both rounds below open the page this call writes; a failure prints the
  // reason left in why.
  ASSERT_EQ(PublishToFolder(data, ui, dialogs, &why), EPublishResult::kComplete) << why;

  const std::vector<Probe> probes = ShowcaseProbes();
  // With serve empty, url is a complete file address; otherwise serve is the folder to publish
  // over the web and url is the path within it.
  const struct {
    const char* how;
    std::string url, serve;
  } ways[] = {
      {"from the disk", "file://" + dir.Path("site/Our Trip/Our Trip.htm"), ""},
      {"from a web server", "Our Trip/Our Trip.htm", dir.Path("site")},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    const CRenderResult render = RenderPageForProbes(way.url, way.serve, probes, dir.Path("page.png"));
    ExpectColours(render, probes);
    // The size is compared only after a successful render, so a failed one does not add misleading
    // size errors.
    if (render.m_bOk) {
      EXPECT_EQ(render.m_metadata["width"], 320);
      EXPECT_EQ(render.m_metadata["height"], 240);
    }
  }
}

} // namespace
