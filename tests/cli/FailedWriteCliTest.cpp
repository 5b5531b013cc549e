// A command whose output cannot be written whole (the disk fills up: here a file size limit
// the command inherits) leaves the earlier file of that name as it was and nothing beside it.
#include "FileSizeLimit.h"
#include "FolderNames.h"
#include "Process.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestBytes.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {
namespace fs = std::filesystem;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

TEST(FailedWriteCli, EveryCommandKeepsTheEarlierOutputWhenItsWriteFails) {
  CTempDir dir;
  const std::string photo = dir.Path("photo.jpg"), sound = dir.Path("sound.wav"), project = dir.Path("W.sdw");
  ASSERT_TRUE(WriteFileBytes(photo, MakeTestJpeg(64, 48, kQuarters)));
  ASSERT_TRUE(WriteFileBytes(sound, MakeTestWav(22050, 1, 22050)));
  CSDAData album;
  album.m_strAlbumName = "W";
  ASSERT_NE(AddPicturePage(album, dir.Path("page.jpg"), 64, 48, kQuarters), nullptr);
  ASSERT_EQ(SaveProject(album, project), 1);

  const std::string kOut = "OUT"; // stands for the output in the arguments
  const struct {
    std::vector<std::string> args;
    const char* extension;
    const char* message;
  } cases[] = {
      {{"album", "--style", "0", "-o", dir.Path("A.sdw"), "--generate", kOut, photo},
       ".swf",
       "File too large"},
      {{"album", "--style", "0", "-o", kOut, photo}, ".sdw", "could not be saved"},
      {{"generate", project, "-o", kOut}, ".swf", "File too large"},
      {{"video", project, "-o", kOut, "--size", "64x48"}, ".mp4", "File too large"},
      {{"convert", project, "-o", kOut}, ".sdw", "cannot write the project file"},
      {{"picture", "convert", photo, kOut}, ".jpg", "File too large"},
      {{"sound", "encode", sound, kOut}, ".mp3", "File too large"},
      {{"swf-demo", kOut}, ".swf", "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " ... " + c.extension);
    auto run = [&](const std::string& output) {
      std::vector<std::string> args = c.args;
      std::replace(args.begin(), args.end(), kOut, output);
      args.insert(args.begin(), SLIDEWRIGHT_CLI);
      return RunProcess(args, {"SLIDEWRIGHT_CONFIG=" + dir.Path("settings.ini"),
                               "SLIDEWRIGHT_DATA=" + dir.Path("data"), "XDG_CACHE_HOME=" + dir.Path("cache"),
                               "TMPDIR=" + dir.Path()});
    };
    // Written once as it should be, to learn its size; the limit is half that, which the
    // album's project beside its movie still fits under.
    const std::string probe = dir.Path(std::string("probe") + c.extension);
    const CProcessResult written = run(probe);
    ASSERT_EQ(written.m_nExit, 0) << written.m_strErr;
    const auto size = fs::file_size(probe);
    ASSERT_GT(size, 2u);

    const std::string out = dir.Path(std::string("saved") + c.extension);
    const TestBytes earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    WriteFile(out, earlier);
    const std::set<std::string> before = Names(dir.Path());
    CProcessResult failed;
    {
      const CFileSizeLimit limit(size / 2);
      ASSERT_TRUE(limit.IsSet());
      failed = run(out);
    }
    EXPECT_EQ(failed.m_nExit, 1) << failed.m_strErr;
    EXPECT_THAT(failed.m_strErr, HasSubstr(c.message));
    EXPECT_EQ(ReadFile(out), earlier);
    EXPECT_EQ(Names(dir.Path()), before);
  }
}
} // namespace
