/*
 * Checks how the program's commands treat unusual file arguments: names that start with a dash, a
 * fifo as input and a device as output. The fixture writes its files and then makes their folder
 * the working folder, because a name such as -photo.jpg starts with a dash only when it is given
 * without a folder in front. The commands run as child processes, and the tests compare exit
 * codes, the two output streams and the files left behind.
 */
#include "FifoGuard.h"
#include "Process.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestWav.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// A folder with a photograph, a sound and a one-page album whose names start with '-', the
// working folder of the commands run.
class CFileArgumentsCli : public ::testing::Test {
protected:
  // The files are written before the working folder changes, and the old folder is stored just
  // before the change. If an assertion fails earlier, m_previous stays empty.
  void SetUp() override {
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("-dash.wav"), MakeTestWav(22050, 1, 2000)));
    CSDAData album;
    ASSERT_NE(AddPicturePage(album, m_dir.Path("-photo.jpg"), 40, 30, kQuarters), nullptr);
    ASSERT_EQ(SaveProject(album, m_dir.Path("-album.sdw")), 1);
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.Path());
  }
  // GoogleTest calls this even when SetUp failed, hence the test for an empty path. The working
  // folder belongs to the whole process, so it has to be restored for later tests, and before
  // m_dir is destroyed.
  void TearDown() override {
    if (!m_previous.empty())
      std::filesystem::current_path(m_previous);
  }

  CProcessResult Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), SLIDEWRIGHT_CLI);
    return RunProcess(args, {"SLIDEWRIGHT_CONFIG=" + m_dir.Path("settings.ini"), "TMPDIR=" + m_dir.Path()});
  }

  CTempDir m_dir;
  std::filesystem::path m_previous;
};
} // namespace

TEST_F(CFileArgumentsCli, DoubleDashEndsTheOptions) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* text; // on stdout for success, on stderr otherwise
  };
  // In the album row the first "--" directly follows --title and is taken as its value; the second
  // one ends the options. The values of -o start with a dash too and are still taken as file
  // names.
  const Case cases[] = {
      {{"sound", "info", "--", "-dash.wav"}, 0, "format 1 (WAV)"},
      {{"picture", "info", "--", "-photo.jpg"}, 0, "JPEG"},
      {{"picture", "convert", "--size", "20x15", "--", "-photo.jpg", "-small.jpg"}, 0, ""},
      {{"info", "--json", "--", "-album.sdw"}, 0, "\"pages\""},
      {{"generate", "-o", "-movie.swf", "--", "-album.sdw"}, 0, "Wrote -movie.swf"},
      {{"album", "--style", "0", "--title", "--", "-o", "-built.sdw", "--", "-photo.jpg"}, 0, ""},
      // After "--" even --help is a file.
      {{"sound", "info", "--", "--help"}, 1, "cannot read the sound"},
      // Without it a name with a dash is still an option.
      {{"sound", "info", "-dash.wav"}, 2, "expects exactly one sound file"},
  };
  for (const Case& c : cases) {
    const CProcessResult run = Cli(c.args);
    const std::string joined = c.args[0] + " " + c.args[1] + " ... " + c.args.back();
    EXPECT_EQ(run.m_nExit, c.exit) << joined << "\n" << run.m_strErr;
    EXPECT_THAT(c.exit == 0 ? run.m_strOut : run.m_strErr, HasSubstr(c.text)) << joined;
  }
  // The output names were relative, so the files are expected in the fixture's folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(m_dir.Path("-small.jpg")));
  EXPECT_GT(std::filesystem::file_size(m_dir.Path("-movie.swf")), 100u);
  // The title was the value "--"; the album is named after its file.
  CSDAData built;
  ASSERT_EQ(LoadProject(m_dir.Path("-built.sdw"), built), 1);
  EXPECT_EQ(built.m_strAlbumTitle, "--");
}

TEST_F(CFileArgumentsCli, AFifoGivenAsInputIsRefusedWithoutWaiting) {
  // Opening a fifo for reading normally blocks until something opens it for writing. Nothing does
  // here, so a command that simply opened its input would hang.
  const std::string fifo = m_dir.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    const char* text;
  };
  // In the album row the fifo is the sole picture: the message says it was left out, and the exit
  // code is still 1.
  const Case cases[] = {
      {{"picture", "info", fifo}, "not a regular file"},
      {{"sound", "info", fifo}, "not a regular file"},
      {{"info", fifo}, "not a regular file"},
      {{"generate", fifo, "-o", m_dir.Path("out.swf")}, "not a regular file"},
      {{"album", "--style", "0", "-o", m_dir.Path("a.sdw"), fifo}, "left out"},
  };
  for (const Case& c : cases) {
    CProcessResult run;
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] { run = Cli(c.args); })) << c.args[0];
    EXPECT_EQ(run.m_nExit, 1) << c.args[0];
    EXPECT_THAT(run.m_strErr, HasSubstr(c.text)) << c.args[0];
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out.swf")));
}

TEST_F(CFileArgumentsCli, AMovieGoesToADeviceWithoutReplacingIt) {
  // Standard output is a pipe here: the movie comes through it, the summary goes elsewhere.
  const CProcessResult piped = Cli({"generate", "-o", "/dev/stdout", "--", "-album.sdw"});
  EXPECT_EQ(piped.m_nExit, 0) << piped.m_strErr;
  // The checks below read bytes 0 to 7, so the size is asserted first.
  ASSERT_GT(piped.m_strOut.size(), 8u);
  EXPECT_EQ(piped.m_strOut.substr(0, 3), "FWS");
  // An SWF header holds the file length in bytes 4 to 7, lowest byte first: 10 27 00 00 (hex)
  // gives 0x2710, or 10000. The casts to unsigned char keep bytes above 0x7F from turning
  // negative, and the top byte is widened before its shift so that it cannot reach the sign bit of
  // an int.
  const std::uint32_t length =
      static_cast<unsigned char>(piped.m_strOut[4]) | static_cast<unsigned char>(piped.m_strOut[5]) << 8 |
      static_cast<unsigned char>(piped.m_strOut[6]) << 16 |
      static_cast<std::uint32_t>(static_cast<unsigned char>(piped.m_strOut[7])) << 24;
  // Any summary text mixed into the piped movie would make the stream longer than the header says.
  EXPECT_EQ(length, piped.m_strOut.size());
  EXPECT_THAT(piped.m_strErr, HasSubstr("Wrote /dev/stdout"));

  // On Linux each write to /dev/full fails as if the disk were full. Systems without it skip the
  // rest; the pipe checks above have run by then.
  struct stat full {};
  if (::stat("/dev/full", &full) != 0 || !S_ISCHR(full.st_mode))
    GTEST_SKIP() << "no /dev/full here";
  const CProcessResult run = Cli({"generate", "-o", "/dev/full", "--", "-album.sdw"});
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_THAT(run.m_strErr, HasSubstr("No space left on device"));
  EXPECT_THAT(run.m_strOut, Not(HasSubstr("Wrote")));
  struct stat after {};
  ASSERT_EQ(::stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  // An unchanged type and device number show that no new file was renamed over the device.
  EXPECT_EQ(after.st_rdev, full.st_rdev);
}
