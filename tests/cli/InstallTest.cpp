// The program installed into a prefix of its own works from there alone: an album made in a
// style with the installed sample media, published with the installed template, player files
// and player; the installed album templates open.
#include "Process.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/FileBytes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(Install, TheInstalledProgramMakesAndPublishesAnAlbum) {
  CTempDir dir;
  const std::string prefix = dir.Path("prefix");
  const CProcessResult installed =
      RunProcess({"cmake", "--install", SLIDEWRIGHT_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(installed.m_nExit, 0) << installed.m_strOut << installed.m_strErr;
  const std::string share = prefix + "/share/slidewright";
  EXPECT_TRUE(std::filesystem::exists(share + "/FLTemp.htm"));
  EXPECT_TRUE(std::filesystem::exists(share + "/ruffle/ruffle.js"));
  EXPECT_EQ(RunProcess({prefix + "/bin/slidewright-hostd", "--help"}).m_nExit, 0);

  static constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  ASSERT_TRUE(WriteFileBytes(dir.Path("photo.jpg"), MakeTestJpeg(80, 60, kQuarters)));
  // A settings file made afresh by the installed program points at its own data folder.
  const std::vector<std::string> env = {"SLIDEWRIGHT_CONFIG=" + dir.Path("settings.ini")};
  const std::string cli = prefix + "/bin/slidewright-cli";
  const CProcessResult album =
      RunProcess({cli, "album", "--style", "Classy", "-o", dir.Path("Trip.sdw"), dir.Path("photo.jpg")}, env);
  ASSERT_EQ(album.m_nExit, 0) << album.m_strErr;
  if (std::filesystem::exists(share + "/Audio Samples")) {
    EXPECT_NE(album.m_strOut.find("1 sounds"), std::string::npos) << "the style's music: " << album.m_strOut;
  }

  const CProcessResult published =
      RunProcess({cli, "publish", dir.Path("Trip.sdw"), "--folder", dir.Path("site")}, env);
  ASSERT_EQ(published.m_nExit, 0) << published.m_strErr;
  EXPECT_TRUE(std::filesystem::exists(dir.Path("site/Trip/Trip.htm")));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("site/Trip/Trip.swf.js")));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("site/Trip/ruffle/ruffle.js")));
  if (std::filesystem::exists(share + "/slidewright-player")) {
    EXPECT_TRUE(std::filesystem::exists(dir.Path("site/Trip/Trip.exe")));
  }

  // The templates folder of a new settings file is the installed album templates' folder, and
  // each template there is an album that opens.
  const CProcessResult folder = RunProcess({cli, "settings", "get", "ProjectTemplateFolder"}, env);
  ASSERT_EQ(folder.m_nExit, 0) << folder.m_strErr;
  EXPECT_EQ(folder.m_strOut, share + "/Templates\n");
  std::vector<std::string> templates;
  for (const auto& entry : std::filesystem::directory_iterator(share + "/Templates"))
    templates.push_back(entry.path().string());
  EXPECT_GE(templates.size(), 3u) << "a few styles";
  for (const std::string& path : templates) {
    EXPECT_EQ(std::filesystem::path(path).extension(), ".sdw") << path;
    const CProcessResult info = RunProcess({cli, "info", path, "--json"}, env);
    EXPECT_EQ(info.m_nExit, 0) << path << ": " << info.m_strErr;
    EXPECT_NE(info.m_strOut.find("\"kind\": \"picture\""), std::string::npos)
        << path << ": " << info.m_strOut;
  }
}

} // namespace
