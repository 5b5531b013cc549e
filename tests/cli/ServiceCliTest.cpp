/*
 * Drives publishing to a web service, and the email to friends, against a small test HTTP server
 * that gives prepared answers. The fixture writes settings with a user name, and the helper hands
 * the password over in the environment. The steps depend on each other through the project file:
 * publishing stores the tour id from the server's answer there, and the email command sends that
 * id.
 */
#include "Process.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "TinyHttpServer.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"
#include "platform/ProgramPath.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {
constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

class CServiceCli : public ::testing::Test {
protected:
  CServiceCli() {
    std::filesystem::create_directories(m_dir.Path("program"));
    std::filesystem::copy_file(ProgramDataFile("FlashPublication.xml"),
                               m_dir.Path("program/FlashPublication.xml"));
    WriteTestSettings(m_dir.Path("settings.ini"),
                      "ProgramPath=" + m_dir.Path("program") + "\nUserName=ann\n");
    CSDAData d;
    d.m_strAlbumName = "Trip";
    const std::string photo = m_dir.Path("p.jpg");
    EXPECT_TRUE(AddPicturePage(d, photo, 40, 30, kQuarters) != nullptr);
    EXPECT_EQ(SaveProject(d, Project()), 1);
  }
  std::string Project() const { return m_dir.Path("Trip.sdw"); }
  CProcessResult Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), SLIDEWRIGHT_CLI);
    return RunProcess(args, {"SLIDEWRIGHT_CONFIG=" + m_dir.Path("settings.ini"), "SLIDEWRIGHT_PASSWORD=pw"});
  }
  CTempDir m_dir;
  CTinyHttpServer m_server;
};
} // namespace

TEST_F(CServiceCli, PublishesThenEmailsFriends) {
  // Emailing comes first on purpose: the project has no tour id yet, so the command has to refuse.
  const CProcessResult early = Cli({"email", Project(), "--to", "a@x.org", "--service", m_server.Url()});
  EXPECT_EQ(early.m_nExit, 1);
  EXPECT_THAT(early.m_strErr, HasSubstr("not been published"));

  // The answer has to be set before the tool starts, since the call below returns when the tool
  // has ended.
  m_server.Answer(
      200, "<XML><KORVELFlash><Status statusCode=\"0\"/><Publication><PublishResult url=\"http://h/t/7\" "
           "tourId=\"7\"/><HtmlCode><a href=\"http://h/t/7\">Trip</a></HtmlCode></Publication>"
           "</KORVELFlash></XML>");
  const CProcessResult run =
      Cli({"publish", Project(), "--service", m_server.Url("/KorvelFlash/ProcessRequest.asp")});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_THAT(run.m_strOut, HasSubstr("Tour id: 7"));
  EXPECT_THAT(m_server.LastRequest().m_strBody, HasSubstr("password=\"pw\""));
  // The quote after pw is the one that closes the attribute in the request, so a request echoed on
  // either stream would be caught.
  EXPECT_THAT(run.m_strOut + run.m_strErr, ::testing::Not(HasSubstr("pw\"")));
  CSDAData saved;
  ASSERT_EQ(LoadProject(Project(), saved), 1);
  EXPECT_EQ(saved.m_strTourId, "7");

  m_server.Answer(200, "OK");
  const CProcessResult email =
      Cli({"email", Project(), "--to", "a@x.org;b@y.org", "--service", m_server.Url()});
  ASSERT_EQ(email.m_nExit, 0) << email.m_strErr;
  EXPECT_THAT(m_server.LastRequest().m_strBody,
              HasSubstr("<TourID>7</TourID><Recipients>a@x.org;b@y.org</Recipients>"));

  // HTTP status 200 with a non-zero statusCode: the refusal stands in the XML, and its description
  // has to reach the user.
  m_server.Answer(
      200, "<XML><KORVELFlash><Status statusCode=\"3\" description=\"Wrong password\"/></KORVELFlash></XML>");
  const CProcessResult refused = Cli({"publish", Project(), "--service", m_server.Url()});
  EXPECT_EQ(refused.m_nExit, 1);
  EXPECT_THAT(refused.m_strErr, HasSubstr("Wrong password"));
  const CProcessResult both = Cli({"publish", Project(), "--service", "--folder", m_dir.Path("x")});
  EXPECT_EQ(both.m_nExit, 2);
}
