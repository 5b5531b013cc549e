// An album published to the service, watched on its viewer page in a browser, as a friend who
// got the link would.
#include "HostdProcess.h"
#include "RenderProbe.h"
#include "ScopedEnv.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "TestAlbum.h"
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

TEST(ViewerPage, PlaysThePublishedAlbum) {
  // Declared first and so destroyed last: the folder outlives the environment settings and the
  // host process that serves from it.
  CTempDir dir;
  const CScopedEnv config("SLIDEWRIGHT_CONFIG", dir.Path("settings.ini"));
  const CScopedEnv tmp("TMPDIR", dir.Path("tmp"));
  std::filesystem::create_directories(dir.Path("tmp"));
  std::filesystem::create_directories(dir.Path("program"));
  // The settings below name this folder as the program's, so the publication template must lie
  // there before publishing starts.
  std::filesystem::copy_file(ProgramDataFile("FlashPublication.xml"),
                             dir.Path("program/FlashPublication.xml"));
  WriteTestSettings(dir.Path("settings.ini"), "ProgramPath=" + dir.Path("program") + "\nUserName=ann\n");
  // The account is made before the host starts, with the same name as in the settings and the same
  // password as given to the publisher.
  ASSERT_TRUE(AddHostdAccount(dir.Path("data"), "ann", "a good password"));
  CHostdProcess host(dir.Path("data"));
  ASSERT_TRUE(host.Started()) << host.Log();

  CSDAData data;
  ASSERT_TRUE(MakeShowcaseAlbum(data, dir.Path("photo.jpg")));

  CHttpPoster poster;
  const CServiceOutcome published =
      PublishToService(data, host.RequestUrl(), CServiceAccount::FromSettings("a good password"), poster);
  ASSERT_TRUE(published.m_bDone) << published.m_strMessage;

  const std::vector<Probe> probes = ShowcaseProbes();
  // Publishing has to come first: the page's address is read from the album itself, which
  // PublishToService was given to work on.
  const CRenderResult render =
      RenderPageForProbes(data.m_strPresentationUrl, "", probes, dir.Path("page.png"));
  ExpectColours(render, probes);
  // The movie's own size is compared only if the page was rendered at all.
  if (render.m_bOk) {
    EXPECT_EQ(render.m_metadata["width"], 320);
    EXPECT_EQ(render.m_metadata["height"], 240);
  }
}

} // namespace
