/*
 * Checks the sound commands with WAV files built in memory, running the tool as a separate
 * process. The fixture puts a half-second stereo WAV into a folder whose name is full of shell
 * characters; the tests inspect it, encode it to MP3 and encode that MP3 again. The bit rate is
 * taken from the MP3 frames and not from the tool's report. Damaged files and wrong command lines
 * must end in a message and leave no output.
 */
#include "Process.h"
#include "TempDir.h"
#include "swf/Mp3Frame.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {
using Bytes = std::vector<std::uint8_t>;

CProcessResult Cli(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
  args.insert(args.begin(), SLIDEWRIGHT_CLI);
  return RunProcess(args, env);
}

// Low byte first, as WAV stores numbers: 44100 is 0xAC44 and gives 44 AC 00 00. The size may be at
// most 4, since a 32-bit value cannot be shifted by 32.
void Append(Bytes& out, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Half a second of a 16-bit PCM ramp at 44100 Hz.
Bytes MakeWav(std::uint16_t channels) {
  // For two channels this is 22050 frames of 4 bytes, 88200 bytes of samples.
  const std::uint32_t rate = 44100, frames = rate / 2, dataSize = frames * channels * 2;
  Bytes out = {'R', 'I', 'F', 'F'};
  // The RIFF length counts what follows it: 4 bytes of WAVE, 24 of format chunk and 8 of data
  // header make 36, then the samples.
  Append(out, 36 + dataSize, 4);
  // 16 is the length of the format chunk and 1 stands for PCM, both low byte first.
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0});
  Append(out, channels, 2);
  Append(out, rate, 4);
  Append(out, rate * channels * 2, 4);
  Append(out, channels * 2u, 2);
  Append(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Append(out, dataSize, 4);
  // The mask keeps samples within 0..16383, so none turns negative as a signed 16-bit value; the
  // ramp starts over after about 169 samples.
  for (std::uint32_t i = 0; i < frames * channels; ++i)
    Append(out, (i * 97) & 0x3FFF, 2);
  return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The bit rate of the second frame (the first may be an "Info" frame), 0 when there is none.
int SecondFrameBitRate(const Bytes& mp3) {
  CMp3FrameHeader header;
  // The search begins behind an ID3v2 tag. A frame length of 0 would lead the second search back
  // to the same frame, hence the early return.
  std::size_t pos = FindMp3FrameHeader(mp3, Mp3Id3v2Length(mp3), header);
  if (pos == kMp3NoFrame || header.FrameLength() == 0)
    return 0;
  pos = FindMp3FrameHeader(mp3, pos + static_cast<std::size_t>(header.FrameLength()), header);
  return pos == kMp3NoFrame ? 0 : header.BitRate();
}

// A folder whose name no shell would take literally, holding a stereo WAV.
class CSoundCli : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directory(m_strFolder);
    WriteFile(m_strWav, MakeWav(2));
  }
  CTempDir m_dir;
  // Members are initialised in the order they are declared, so m_dir, the folder and the WAV path
  // must stay in this order. Blanks, quotes and $(...) would be split or run if the path passed
  // through a shell unquoted.
  std::string m_strFolder = m_dir.Path("-a b \"q\" $(touch pwned) 'x'");
  std::string m_strWav = m_strFolder + "/Song 1.wav";
};
} // namespace

TEST_F(CSoundCli, InfoShowsTheSoundAsTheProgramSeesIt) {
  const CProcessResult run = Cli({"sound", "info", m_strWav});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(run.m_strOut, "format 1 (WAV)\nlength 500 ms\nsample rate 44100\nchannels 2\n");
}

TEST_F(CSoundCli, EncodeWritesMp3AtTheBitRateAndReencodesMp3) {
  const std::string mp3 = m_strFolder + "/out $(x).mp3";
  CProcessResult run = Cli({"sound", "encode", m_strWav, mp3, "--bitrate", "32"});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(SecondFrameBitRate(ReadFile(mp3)), 32000);
  run = Cli({"sound", "info", mp3});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_THAT(run.m_strOut, HasSubstr("format 0 (MP3)\n"));
  // Without --stereo the 44100 Hz stereo source comes out as mono at 22050 Hz.
  EXPECT_THAT(run.m_strOut, HasSubstr("sample rate 22050\nchannels 1\n"));

  const std::string again = m_dir.Path("again.mp3");
  run = Cli({"sound", "encode", "--stereo", mp3, again, "--bitrate", "64"});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(SecondFrameBitRate(ReadFile(again)), 64000);
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("pwned")));
}

TEST_F(CSoundCli, FailuresAndBadUsage) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    int exit;
    std::string text; // expected on stdout for success, on stderr otherwise
  };
  const std::string out = m_dir.Path("out.mp3");
  WriteFile(m_dir.Path("empty.wav"), {});
  // A format chunk that declares 14 bytes, and a file of 14 bytes that stops inside its first
  // chunk header: neither may reach the encoder.
  Bytes shortFormat = MakeWav(2);
  // Byte 16 is the low byte of the format chunk's length, after RIFF, the file length, WAVE and
  // the chunk name at 4 bytes each. The chunk's content is still 16 bytes long.
  shortFormat[16] = 14;
  WriteFile(m_dir.Path("short format.wav"), shortFormat);
  // The declared length 6 agrees with 14 bytes less the 8 of RIFF and its length, so what is wrong
  // is the chunk header: 2 of its 8 bytes are there.
  WriteFile(m_dir.Path("tiny.wav"), {'R', 'I', 'F', 'F', 6, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm'});
  // Setting PATH to the test's own folder, where no encoder lies, brings about the missing encoder
  // without touching the machine.
  const Case cases[] = {
      {{"sound", "--help"}, {}, 0, "Usage: slidewright-cli sound info FILE"},
      {{"sound", "encode", "--help"}, {}, 0, "--bitrate KBPS"},
      {{"--help"}, {}, 0, "sound"},
      // Without the media cache, which may hold this sound's MP3 from an earlier run.
      {{"sound", "encode", m_strWav, out},
       {"PATH=" + m_dir.Path(), "SLIDEWRIGHT_MEDIA_CACHE=off"},
       1,
       "MP3 encoder not found"},
      {{"sound", "info", m_dir.Path("missing.wav")},
       {},
       1,
       "cannot read the sound (No such file or directory)"},
      {{"sound", "info", m_dir.Path("empty.wav")}, {}, 1, "cannot read the sound (empty file)"},
      {{"sound", "info", m_dir.Path("short format.wav")},
       {},
       1,
       "short format.wav: not a WAV file the encoder can read: the format chunk is shorter than 16 bytes"},
      {{"sound", "encode", m_dir.Path("tiny.wav"), out},
       {},
       1,
       "tiny.wav: not a WAV file the encoder can read: the file ends inside a chunk header"},
      {{"sound", "encode", m_strWav, m_dir.Path("no folder/out.mp3")}, {}, 1, "cannot write"},
      {{"sound"}, {}, 2, "missing subcommand"},
      {{"sound", "play", m_strWav}, {}, 2, "unknown subcommand 'play'"},
      {{"sound", "info"}, {}, 2, "missing sound file"},
      {{"sound", "info", m_strWav, m_strWav}, {}, 2, "exactly one"},
      {{"sound", "encode", m_strWav}, {}, 2, "missing output file"},
      {{"sound", "encode", m_strWav, out, out}, {}, 2, "too many files"},
      {{"sound", "encode", m_strWav, out, "--bitrate"}, {}, 2, "--bitrate needs a value"},
      {{"sound", "encode", m_strWav, out, "--bitrate", "7"}, {}, 2, "bad bit rate '7'"},
      {{"sound", "encode", m_strWav, out, "--bitrate", "24k"}, {}, 2, "bad bit rate"},
      {{"sound", "encode", m_strWav, out, "--mono"}, {}, 2, "unknown option --mono"},
  };
  for (const Case& c : cases) {
    const CProcessResult run = Cli(c.args, c.env);
    const std::string where = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.m_nExit, c.exit) << where << "\n" << run.m_strErr;
    EXPECT_THAT(c.exit == 0 ? run.m_strOut : run.m_strErr, HasSubstr(c.text)) << where;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}
