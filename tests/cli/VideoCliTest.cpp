#include "FolderNames.h"
#include "Process.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestWav.h"
#include "VideoReader.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using ::testing::HasSubstr;

namespace {
namespace fs = std::filesystem;

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

class CVideoCli : public ::testing::Test {
protected:
  std::vector<std::string> Environment() const {
    // Beside the files the tests look at, so they see only what the command writes.
    return {"SLIDEWRIGHT_CONFIG=" + m_home.Path("settings.ini"), "XDG_CACHE_HOME=" + m_home.Path("cache")};
  }

  CProcessResult Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), {SLIDEWRIGHT_CLI, "video"});
    return RunProcess(args, Environment());
  }

  // A project of one page of that length showing a picture, with a background sound or not.
  std::string WriteAlbum(const std::string& name, double seconds, bool withSound) const {
    CSDAData album;
    album.m_strAlbumName = name;
    album.m_nCanvasWidth = 160;
    album.m_nCanvasHeight = 120;
    album.m_bControlPanel = 0;
    CSDAFrame* page = AddPicturePage(album, m_dir.Path(name + ".jpg"), 80, 60, kQuarters);
    EXPECT_NE(page, nullptr);
    if (page != nullptr)
      page->m_dDuration = seconds;
    if (withSound) {
      EXPECT_TRUE(WriteFileBytes(m_dir.Path(name + ".wav"), MakeTestWav(22050, 1, 11025)));
      album.m_nBgSoundId = album.m_movie.AllocateId();
      EXPECT_EQ(album.m_movie.GetSounds().AddSoundFile(m_dir.Path(name + ".wav"), album.m_nBgSoundId, false),
                album.m_nBgSoundId);
    }
    const std::string path = m_dir.Path(name + ".sdw");
    EXPECT_EQ(SaveProject(album, path), 1);
    return path;
  }

  CTempDir m_dir;
  CTempDir m_home; // the settings and the cache
};

TEST_F(CVideoCli, WritesAnMp4OfTheAlbumAtTheSizeAndRateAsked) {
  const std::string project = WriteAlbum("trip", 2.0, true);
  const std::string video = m_dir.Path("trip.mp4");
  const CProcessResult run =
      Cli({project, "-o", video, "--size", "320x240", "--fps", "25", "--quality", "draft"});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_THAT(run.m_strOut, HasSubstr("Wrote " + video + ": 50 frames, 320x240 at 25 frames/s"));
  EXPECT_EQ(run.m_strErr, ""); // no progress when standard error is not a terminal
  CVideoFacts facts;
  std::string error;
  ASSERT_TRUE(ReadVideoFacts(video, facts, error)) << error;
  EXPECT_EQ(facts.m_strVideoCodec, "h264");
  EXPECT_EQ(facts.m_nWidth, 320);
  EXPECT_EQ(facts.m_nHeight, 240);
  EXPECT_DOUBLE_EQ(facts.m_dFrameRate, 25);
  EXPECT_EQ(facts.m_nFrames, 50);
  EXPECT_TRUE(facts.m_bSound);

  // Without options: 720p at 30 frames a second.
  const std::string plain = m_dir.Path("plain.webm");
  const CProcessResult defaults = Cli({project, "-o", plain});
  ASSERT_EQ(defaults.m_nExit, 0) << defaults.m_strErr;
  ASSERT_TRUE(ReadVideoFacts(plain, facts, error)) << error;
  EXPECT_EQ(facts.m_nWidth, 1280);
  EXPECT_EQ(facts.m_nHeight, 720);
  EXPECT_DOUBLE_EQ(facts.m_dFrameRate, 30);
  EXPECT_EQ(facts.m_nFrames, 60);
}

// Each mistake is said, with exit status 1; nothing is written beside the output, and an
// earlier file of its name stays as it was.
TEST_F(CVideoCli, RefusesWhatItCannotDoAndLeavesNoFile) {
  const std::string project = WriteAlbum("trip", 1.0, false);
  const std::string damaged = m_dir.Path("damaged.sdw");
  ASSERT_TRUE(WriteFileBytes(damaged, std::vector<std::uint8_t>(200, 0x42)));
  fs::create_directory(m_dir.Path("folder.mp4"));
  const std::string out = m_dir.Path("out.mp4");
  const std::vector<std::uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  ASSERT_TRUE(WriteFileBytes(out, earlier));

  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{project, "-o", m_dir.Path("out.avi")}, "is neither"},
      {{project, "-o", out, "--size", "641x480"}, "must be even"},
      {{project, "-o", out, "--size", "0x480"}, "not usable"},
      {{project, "-o", out, "--size", "huge"}, "--size takes WxH"},
      {{project, "-o", out, "--fps", "24"}, "must be 25, 30 or 60"},
      {{project, "-o", out, "--fps", "thirty"}, "--fps takes 25, 30 or 60"},
      {{project, "-o", out, "--quality", "best"}, "--quality takes draft, normal or high"},
      {{project, "-o", out, "--pages", "2"}, "the album has 1 pages"},
      {{project, "-o", m_dir.Path("folder.mp4")}, "it is a folder"},
      {{damaged, "-o", out}, "damaged"},
      {{m_dir.Path("missing.sdw"), "-o", out}, "missing.sdw"},
  };
  const std::set<std::string> before = Names(m_dir.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CProcessResult run = Cli(c.args);
    EXPECT_EQ(run.m_nExit, 1) << run.m_strErr;
    EXPECT_THAT(run.m_strErr, HasSubstr(c.message));
    EXPECT_EQ(run.m_strOut, "");
    std::vector<std::uint8_t> kept;
    ASSERT_TRUE(ReadFileBytes(out, kept));
    EXPECT_EQ(kept, earlier);
    EXPECT_EQ(Names(m_dir.Path()), before);
  }
}

// slidewright-cli started with its standard error on a terminal of the test's own (master);
// its standard output goes to the file output. The process id, or -1.
pid_t StartOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                      const std::string& output, int& master) {
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
    return -1;
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e != nullptr; ++e)
    env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  posix_spawn_file_actions_addclose(&actions, master);
  posix_spawn_file_actions_addclose(&actions, slave);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(slave);
  return pid;
}

// Reads what the terminal shows until it holds text or the program closes it (false).
bool ReadTerminalUntil(int master, std::string& shown, const std::string& text) {
  char buffer[4096];
  while (text.empty() || shown.find(text) == std::string::npos) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 120000) <= 0) // a hang guard only
      return false;
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0)
      return false;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Stopped part-way by SIGTERM (the video is being written once the progress shows on the
// terminal), the command removes what it wrote, leaves an earlier file of the name as it was,
// and ends with 143.
TEST_F(CVideoCli, SigtermPartWayLeavesNoFileAndTheEarlierOneAsItWas) {
  // Half an hour of a still page: far more than any machine encodes before the signal.
  const std::string project = WriteAlbum("long", 1800.0, false);
  const std::string folder = m_dir.Path("videos");
  fs::create_directory(folder);
  const std::string video = folder + "/long.mp4";
  const std::vector<std::uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  ASSERT_TRUE(WriteFileBytes(video, earlier));

  int master = -1;
  const pid_t pid = StartOnTerminal({SLIDEWRIGHT_CLI, "video", project, "-o", video, "--size", "64x48",
                                     "--quality", "draft", "--fps", "60"},
                                    Environment(), m_dir.Path("out"), master);
  ASSERT_GT(pid, 0);
  std::string shown;
  const bool started = ReadTerminalUntil(master, shown, "frame 0/108000");
  ::kill(pid, started ? SIGTERM : SIGKILL);
  ReadTerminalUntil(master, shown, {}); // to its end
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(started) << shown;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
  EXPECT_THAT(shown, HasSubstr("stopped; " + video + " was not written"));
  EXPECT_EQ(Names(folder), std::set<std::string>{"long.mp4"});
  std::vector<std::uint8_t> kept;
  ASSERT_TRUE(ReadFileBytes(video, kept));
  EXPECT_EQ(kept, earlier);
}

} // namespace
