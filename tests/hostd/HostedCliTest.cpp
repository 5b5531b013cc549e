// slidewright-cli publishing a saved album to the real service and e-mailing friends.
#include "HostdProcess.h"
#include "Process.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"
#include "platform/ProgramPath.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(HostedCli, PublishesAnAlbumAndMailsItsViewerPage) {
  static constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  CTempDir dir;
  std::filesystem::create_directories(dir.Path("program"));
  std::filesystem::copy_file(ProgramDataFile("FlashPublication.xml"), dir.Path("program/FlashPublication.xml"));
  std::ofstream(dir.Path("settings.ini")) << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\nProgramPath="
                                          << dir.Path("program") << "\nUserName=ann\n";
  CSDAData album;
  album.m_strAlbumName = "Trip";
  ASSERT_TRUE(WriteFileBytes(dir.Path("p.jpg"), MakeTestJpeg(40, 30, kQuarters)));
  const int id = album.m_movie.AllocateId();
  album.m_movie.GetImages().AddPictureFile(dir.Path("p.jpg"), id);
  auto object = std::make_unique<CSDABitmapObject>();
  object->m_nResourceId = id;
  album.GetPage(album.AddPage(std::make_unique<CSDAFrame>()))->AddObject(std::move(object));
  const std::string project = dir.Path("Trip.sdw");
  ASSERT_EQ(SaveProject(album, project), 1);

  ASSERT_TRUE(AddHostdAccount(dir.Path("data"), "ann", "the password"));
  CHostdProcess host(dir.Path("data"));
  ASSERT_TRUE(host.Started()) << host.Log();
  const std::vector<std::string> env = {"SLIDEWRIGHT_CONFIG=" + dir.Path("settings.ini"),
                                        "SLIDEWRIGHT_PASSWORD=the password"};

  const CProcessResult published = RunProcess({SLIDEWRIGHT_CLI, "publish", project, "--service", host.RequestUrl()}, env);
  ASSERT_EQ(published.m_nExit, 0) << published.m_strErr << host.Log();
  CSDAData saved;
  ASSERT_EQ(LoadProject(project, saved), 1);
  EXPECT_TRUE(saved.m_strPresentationUrl.starts_with(host.BaseUrl() + "/tours/")) << saved.m_strPresentationUrl;
  EXPECT_NE(published.m_strOut.find(saved.m_strPresentationUrl), std::string::npos) << published.m_strOut;

  const CProcessResult mailed =
      RunProcess({SLIDEWRIGHT_CLI, "email", project, "--to", "eve@example.org;b&c@example.net", "--service",
                  host.RequestUrl()},
                 env);
  ASSERT_EQ(mailed.m_nExit, 0) << mailed.m_strErr;
  int files = 0;
  for (int round = 0; round < 100 && files < 2; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path("data/mail")))
      ++files;
  }
  EXPECT_EQ(files, 2);

  const CProcessResult refused = RunProcess({SLIDEWRIGHT_CLI, "email", project, "--to", "not an address",
                                             "--service", host.RequestUrl()},
                                            env);
  EXPECT_EQ(refused.m_nExit, 1);
  EXPECT_NE(refused.m_strErr.find("is not a mail address"), std::string::npos) << refused.m_strErr;
}

} // namespace
