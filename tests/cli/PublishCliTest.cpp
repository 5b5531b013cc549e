/*
 * Publishes a small album into a folder through the command line tool and checks what appears
 * there, what is printed and what the project remembers. The fixture builds a program folder of
 * its own, a settings file that points at it and a one-page album. Publishing writes back into the
 * project file, so the result is read by loading that file again from disk.
 */
#include "Process.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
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

class CPublishCli : public ::testing::Test {
protected:
  // The checks here are EXPECT because Google Test's ASSERT macros return from the function, which
  // a constructor does not allow.
  CPublishCli() {
    std::filesystem::create_directories(m_dir.Path("program"));
    std::filesystem::copy_file(ProgramDataFile("FLTemp.htm"), m_dir.Path("program/FLTemp.htm"));
    // A stub script in the player's place is enough: the tests check that Trip.exe exists and
    // never start it.
    std::ofstream(m_dir.Path("program/slidewright-player")) << "#!/bin/sh\n";
    std::filesystem::permissions(m_dir.Path("program/slidewright-player"), std::filesystem::perms::owner_all);
    WriteTestSettings(m_dir.Path("settings.ini"), "ProgramPath=" + m_dir.Path("program") + "\n");
    CSDAData d;
    d.m_strAlbumName = "Trip";
    const std::string photo = m_dir.Path("p.jpg");
    EXPECT_TRUE(AddPicturePage(d, photo, 40, 30, kQuarters) != nullptr);
    EXPECT_EQ(SaveProject(d, m_dir.Path("Trip.sdw")), 1);
  }
  CProcessResult Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), {SLIDEWRIGHT_CLI, "publish"});
    return RunProcess(args, {"SLIDEWRIGHT_CONFIG=" + m_dir.Path("settings.ini")});
  }
  CTempDir m_dir;
};
} // namespace

TEST_F(CPublishCli, PublishesAndKeepsWhereInTheProject) {
  const CProcessResult run = Cli({m_dir.Path("Trip.sdw"), "--folder", m_dir.Path("site")});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  const std::string page = m_dir.Path("site/Trip/Trip.htm");
  EXPECT_THAT(run.m_strOut, HasSubstr("open " + page));
  EXPECT_THAT(run.m_strErr, HasSubstr("[100%] Publication Complete!"));
  for (const char* file : {"Trip.htm", "Trip.swf", "Trip.exe", "Trip.swf.js", "ruffle/ruffle.js"})
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path(std::string("site/Trip/") + file))) << file;
  // A fresh load from disk shows that the tool saved the project again, as the fixture set neither
  // of the two fields checked below.
  CSDAData saved;
  ASSERT_EQ(LoadProject(m_dir.Path("Trip.sdw"), saved), 1);
  EXPECT_EQ(saved.m_strPresentationUrl, page);
  EXPECT_EQ(saved.m_strPublishStatus, "0");
}

TEST_F(CPublishCli, RefusesWhatItCannotDo) {
  // One byte is no readable project, yet the expected message asks for a conversion and does not
  // call the file damaged.
  ASSERT_TRUE(WriteFileBytes(m_dir.Path("Old.sda"), std::vector<std::uint8_t>{1}));
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* message;
  } cases[] = {
      {{m_dir.Path("Trip.sdw")}, 2, "missing --folder"},
      {{"--folder", m_dir.Path("site")}, 2, "missing project file"},
      {{m_dir.Path("Trip.sdw"), "--service", "--folder", m_dir.Path("site")}, 2, "exclude each other"},
      {{m_dir.Path("Old.sda"), "--folder", m_dir.Path("site")}, 1, "convert it first"},
      {{m_dir.Path("none.sdw"), "--folder", m_dir.Path("site")}, 1, "cannot open"},
  };
  for (const auto& c : cases) {
    const CProcessResult run = Cli(c.args);
    EXPECT_EQ(run.m_nExit, c.exit) << c.message << "\n" << run.m_strErr;
    EXPECT_THAT(run.m_strErr, HasSubstr(c.message));
  }
}

// A movie without one of the album's pictures is not published: the command says why and the
// folder gets nothing.
TEST_F(CPublishCli, AnAlbumWhosePictureCannotBeShownIsNotPublished) {
  CSDAData d;
  ASSERT_EQ(LoadProject(m_dir.Path("Trip.sdw"), d), 1);
  // The fixture added one picture, so index 0 is that one. 64 bytes of 0x5A lack the FF D8 that
  // starts a JPEG; saving accepts them, and the damage comes to light when the movie is made.
  CImageLibrary& images = d.m_movie.GetImages();
  images.Find(images.GetIdAt(0))->SetJpeg(std::vector<std::uint8_t>(64, 0x5A));
  ASSERT_EQ(SaveProject(d, m_dir.Path("Trip.sdw")), 1);

  const CProcessResult run = Cli({m_dir.Path("Trip.sdw"), "--folder", m_dir.Path("site")});
  EXPECT_EQ(run.m_nExit, 1) << run.m_strErr;
  EXPECT_THAT(run.m_strErr, HasSubstr("the movie could not be made (The picture \"p.jpg\" is damaged"));
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("site/Trip/Trip.swf")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("site/Trip/Trip.htm")));
}
