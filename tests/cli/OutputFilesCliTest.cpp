// Every command that writes refuses an output that is one of its inputs (or another of its
// outputs), however the path names it, and leaves the input as it was.
#include "Process.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {
constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// A failed read is reported here and the bytes got so far are returned, so the comparison before
// and after a run carries on and does not stop the test.
std::vector<std::uint8_t> FileOf(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
  return bytes;
}

// Links and roundabout paths to the same few files are laid out first; the table then names them
// as outputs. Comparing path strings would catch the plain repeats and miss the rest.
TEST(OutputFilesCli, NoCommandWritesOverOneOfItsInputs) {
  namespace fs = std::filesystem;
  CTempDir dir;
  const std::string project = dir.Path("W.sdw"), photo = dir.Path("photo.jpg"), sound = dir.Path("s.wav");
  CSDAData album;
  // The album's name and the project's file name agree, so the publication goes to site/W/W.swf,
  // where the hard link waits.
  album.m_strAlbumName = "W";
  ASSERT_NE(AddPicturePage(album, photo, 40, 30, kQuarters), nullptr);
  ASSERT_EQ(SaveProject(album, project), 1);
  ASSERT_TRUE(WriteFileBytes(sound, MakeTestWav(22050, 1, 500)));
  // A symbolic link leads back to the project once its path is resolved. A hard link has no target
  // to resolve and shares just the device and inode with the project, so resolving paths is not
  // enough for it. The .mp4 name is one the video command takes, which leaves the shared file as
  // the reason for the refusal.
  fs::create_symlink(project, dir.Path("link.sdw"));
  fs::create_hard_link(project, dir.Path("hard.sdw"));
  fs::create_symlink(project, dir.Path("link.mp4"));
  // The folder must exist, or the system could not walk sub/../W.sdw to the project.
  fs::create_directory(dir.Path("sub"));
  fs::create_symlink(photo, dir.Path("photo-link.jpg"));
  fs::create_symlink(sound, dir.Path("s-link.wav"));
  // The publication's movie in DIR/NAME, a hard link to the project.
  fs::create_directories(dir.Path("site/W"));
  fs::create_hard_link(project, dir.Path("site/W/W.swf"));
  // The demonstration's sound from a data folder of the test's own.
  fs::create_directories(dir.Path("data/demo"));
  ASSERT_TRUE(WriteFileBytes(dir.Path("data/demo/chime.mp3"), std::vector<std::uint8_t>(64, 0xFF)));

  const struct {
    std::vector<std::string> args;
    std::string input; // left as it was
    const char* message;
  } cases[] = {
      {{"generate", project, "-o", project}, project, "is the same file as"},
      {{"generate", project, "-o", dir.Path("link.sdw")}, project, "is the same file as"},
      {{"generate", project, "-o", dir.Path("hard.sdw")}, project, "is the same file as"},
      {{"generate", project, "-o", dir.Path("sub/../W.sdw")}, project, "is the same file as"},
      {{"album", "--style", "Classy", "-o", photo, photo}, photo, "is the same file as"},
      {{"album", "--style", "Classy", "-o", dir.Path("X.sdw"), "--generate", photo, photo},
       photo,
       "is the same file as"},
      {{"album", "--style", "Classy", "-o", dir.Path("X.sdw"), "--generate", dir.Path("X.sdw"), photo},
       photo,
       "are the same file"},
      {{"convert", project, "-o", dir.Path("link.sdw")}, project, "is the same file as"},
      {{"video", project, "-o", dir.Path("link.mp4")}, project, "is the same file as"},
      {{"picture", "convert", photo, dir.Path("photo-link.jpg")}, photo, "is the same file as"},
      {{"sound", "encode", sound, dir.Path("s-link.wav")}, sound, "is the same file as"},
      {{"publish", project, "--folder", dir.Path("site")}, project, "is the same file as"},
      {{"swf-demo", "--media", dir.Path("data/demo/chime.mp3")},
       dir.Path("data/demo/chime.mp3"),
       "is the same file as"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    // Taken anew before each run, so a case is compared with the state it met and not with one an
    // earlier case left.
    const std::vector<std::uint8_t> before = FileOf(c.input);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), SLIDEWRIGHT_CLI);
    const CProcessResult run = RunProcess(
        args, {"SLIDEWRIGHT_CONFIG=" + dir.Path("settings.ini"), "SLIDEWRIGHT_DATA=" + dir.Path("data")});
    EXPECT_EQ(run.m_nExit, 1) << run.m_strErr;
    EXPECT_THAT(run.m_strErr, HasSubstr(c.message));
    EXPECT_EQ(FileOf(c.input), before);
    // In the --generate cases X.sdw would be a new file; its absence shows that a clash over one
    // output leaves the other unwritten too.
    EXPECT_FALSE(fs::exists(dir.Path("X.sdw")));
  }
}
} // namespace
