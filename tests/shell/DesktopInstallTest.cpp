// The desktop program installed into a prefix of its own: the program, its help pages and
// licence text in the data folder, and the menu entry, icon and project file types that make a
// file manager open projects with it.
#include "Process.h"
#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {
std::string Contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(DesktopInstall, FileManagersOpenProjectsWithTheInstalledProgram) {
  CTempDir dir;
  const std::string prefix = dir.Path("prefix");
  const CProcessResult installed =
      RunProcess({"cmake", "--install", SLIDEWRIGHT_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(installed.m_nExit, 0) << installed.m_strOut << installed.m_strErr;
  const std::string share = prefix + "/share";
  EXPECT_TRUE(std::filesystem::exists(share + "/slidewright/help/index.html"));
  EXPECT_NE(Contents(share + "/slidewright/GnuLicense.txt").find("GNU LIBRARY GENERAL PUBLIC LICENSE"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(share + "/icons/hicolor/scalable/apps/slidewright.svg"));

  const std::string desktop = Contents(share + "/applications/slidewright.desktop");
  EXPECT_NE(desktop.find("Exec=slidewright %f"), std::string::npos);
  EXPECT_NE(desktop.find("MimeType=application/x-slidewright-project;"), std::string::npos);

  // The shared-MIME-info database built from the installed package knows both extensions.
  const CProcessResult mime = RunProcess({"update-mime-database", share + "/mime"});
  if (mime.m_nExit == -1)
    GTEST_SKIP() << "update-mime-database is not installed";
  ASSERT_EQ(mime.m_nExit, 0) << mime.m_strErr;
  const std::string globs = Contents(share + "/mime/globs2");
  EXPECT_NE(globs.find("application/x-slidewright-project:*.sdw"), std::string::npos) << globs;
  EXPECT_NE(globs.find("application/x-slidewright-legacy-project:*.sda"), std::string::npos) << globs;

  // The installed program starts from the prefix alone, with the quick album wizard of a new
  // settings file, and ends when its window is closed.
  std::ofstream(dir.Path("script.txt")) << "wait-window Slidewright Wizard\nclose Slidewright Wizard\nquit\n";
  const CProcessResult run = RunProcess(
      {prefix + "/bin/slidewright"}, {"QT_QPA_PLATFORM=offscreen", "SLIDEWRIGHT_CONFIG=" + dir.Path("s.ini"),
                                      "SLIDEWRIGHT_UI_SCRIPT=" + dir.Path("script.txt")});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
}
