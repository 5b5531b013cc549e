// slidewright-cli publishing a saved album to the real service and e-mailing friends.
#include "HostdProcess.h"
#include "Process.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"
#include "platform/ProgramPath.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The steps build on one another through the project file: publish writes the tour's address into
// it, and email is then run on that same file.
TEST(HostedCli, PublishesAnAlbumAndMailsItsViewerPage) {
  static constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  CTempDir dir;
  std::filesystem::create_directories(dir.Path("program"));
  std::filesystem::copy_file(ProgramDataFile("FlashPublication.xml"),
                             dir.Path("program/FlashPublication.xml"));
  // The settings supply the user name and the environment below supplies the password; both must
  // match the account made with AddHostdAccount.
  WriteTestSettings(dir.Path("settings.ini"), "ProgramPath=" + dir.Path("program") + "\nUserName=ann\n");
  CSDAData album;
  album.m_strAlbumName = "Trip";
  ASSERT_TRUE(AddPicturePage(album, dir.Path("p.jpg"), 40, 30, kQuarters) != nullptr);
  const std::string project = dir.Path("Trip.sdw");
  ASSERT_EQ(SaveProject(album, project), 1);

  ASSERT_TRUE(AddHostdAccount(dir.Path("data"), "ann", "the password"));
  CHostdProcess host(dir.Path("data"));
  ASSERT_TRUE(host.Started()) << host.Log();
  const std::vector<std::string> env = {"SLIDEWRIGHT_CONFIG=" + dir.Path("settings.ini"),
                                        "SLIDEWRIGHT_PASSWORD=the password"};

  const CProcessResult published =
      RunProcess({SLIDEWRIGHT_CLI, "publish", project, "--service", host.RequestUrl()}, env);
  ASSERT_EQ(published.m_nExit, 0) << published.m_strErr << host.Log();
  // The command ran in another process, so album in memory knows nothing of the publication. Only
  // a fresh load shows what was written to the file.
  CSDAData saved;
  ASSERT_EQ(LoadProject(project, saved), 1);
  // The port is picked when the service starts, so the expected address is built from BaseUrl.
  EXPECT_TRUE(saved.m_strPresentationUrl.starts_with(host.BaseUrl() + "/tours/"))
      << saved.m_strPresentationUrl;
  EXPECT_NE(published.m_strOut.find(saved.m_strPresentationUrl), std::string::npos) << published.m_strOut;

  const CProcessResult mailed =
      RunProcess({SLIDEWRIGHT_CLI, "email", project, "--to", "eve@example.org;b&c@example.net", "--service",
                  host.RequestUrl()},
                 env);
  ASSERT_EQ(mailed.m_nExit, 0) << mailed.m_strErr;
  // The semicolon separates two recipients, and each gets a message file of its own. One address
  // holds an ampersand, which XML reserves.
  EXPECT_EQ(WaitForMailFiles(dir.Path("data/mail"), 2).size(), 2u);

  // The album is published by now, so the address is the one thing left to refuse.
  const CProcessResult refused = RunProcess(
      {SLIDEWRIGHT_CLI, "email", project, "--to", "not an address", "--service", host.RequestUrl()}, env);
  EXPECT_EQ(refused.m_nExit, 1);
  EXPECT_NE(refused.m_strErr.find("is not a mail address"), std::string::npos) << refused.m_strErr;
}

} // namespace
