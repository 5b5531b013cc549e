/*
 * Checks the MP3 encoding code at two levels: the argument list built for a given source, compared
 * as text without running anything, and real encodings of generated tones, whose output is walked
 * frame by frame to read back bit rate, sample rate and channel mode. The real runs share a
 * fixture that skips them when no encoder is found and points TMPDIR at an awkwardly named folder,
 * where leftover files can be counted afterwards. The diagnostic handler and the installed
 * encoders are process-wide, so code that replaces them puts the previous ones back.
 */
#include "generate/Mp3Encoder.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestWav.h"
#include "model/AudioLibrary.h"
#include "swf/Mp3Frame.h"
#include "swf/SwfDiagnostics.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;

// A 16-bit PCM WAV file holding a tone.
Bytes MakeWav(int rate, int channels, int milliseconds) {
  // Multiplying before dividing matters: milliseconds / 1000 alone would be 0 for tones shorter
  // than a second. 44100 Hz for 500 ms gives 22050.
  return MakeTestWav(rate, channels, rate * milliseconds / 1000);
}

// Collects the Error diagnostics while alive.
class CErrorLog {
public:
  // The handler keeps a pointer to this object, so the log must outlive every diagnostic sent to
  // it; the destructor ends that by restoring the handler found here. Other kinds of diagnostic
  // are dropped.
  CErrorLog() {
    m_previous =
        SetSwfDiagnosticHandler([this](ESwfDiagnostic kind, std::string_view, std::string_view text) {
          if (kind == ESwfDiagnostic::Error)
            m_errors.emplace_back(text);
        });
  }
  ~CErrorLog() { SetSwfDiagnosticHandler(std::move(m_previous)); }
  std::vector<std::string> m_errors;

private:
  SwfDiagnosticHandler m_previous;
};

// Sets an environment variable for the life of the object.
// The frames of an MP3 stream: all at one bit rate and sample rate.
struct CMp3Facts {
  std::size_t frames = 0;
  int bitRate = 0;
  int sampleRate = 0;
  bool mono = false;
  // Stays true until two rates have been compared, so it says nothing about a stream with fewer
  // than three frames; check the frame count as well.
  bool uniform = true;
};

// A stream that cannot be scanned yields the defaults, with 0 frames and rate 0, so the caller's
// expectations fail rather than this helper. Rates are in bits per second: an encoder setting of
// 24 reads back as 24000.
CMp3Facts ReadMp3(const Bytes& mp3) {
  CMp3Facts facts;
  CMp3StreamInfo info;
  if (!ScanMp3Stream(mp3, info))
    return facts;
  facts.frames = info.m_nFrameCount;
  facts.sampleRate = info.m_firstHeader.SampleRate();
  facts.mono = info.m_firstHeader.IsMono();
  // Walk the frames after a possible leading "Xing"/"Info" frame, which may carry another rate.
  std::size_t pos = info.m_nFirstFrame;
  CMp3FrameHeader header;
  int frame = 0;
  // A header whose frame length is 0 ends the walk; otherwise pos would not advance and the same
  // header would be found forever.
  while ((pos = FindMp3FrameHeader(mp3, pos, header)) != kMp3NoFrame && header.FrameLength() > 0) {
    // Frame 0 is passed over whether or not it is an info frame, frame 1 sets the rate, and frames
    // from 2 on are compared with it.
    if (frame++ > 0) {
      if (facts.bitRate == 0)
        facts.bitRate = header.BitRate();
      else if (header.BitRate() != facts.bitRate)
        facts.uniform = false;
    }
    pos += static_cast<std::size_t>(header.FrameLength());
  }
  return facts;
}

// Looks only at the folder's direct entries and counts names beginning with "emh"; each comparison
// adds 0 or 1.
std::size_t TempFilesLeft(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.path().filename().string().starts_with("emh");
  return count;
}

TEST(Mp3EncoderArguments, FollowTheFormOfTheSource) {
  struct Case {
    const char* name;
    EMp3Source source;
    int bitRate;
    bool stereo;
    int sampleRate;
    Args expected;
  };
  // The source rate is written in kHz with three decimals, so 22049 becomes "22.049". The output
  // rate depends on a threshold: 22050 and above gives 22.05, anything lower gives 11.025,
  // including the 0 of an unreadable header. The legacy case asks for stereo and still expects "-m
  // m", and its bit rate of -1 is passed through unchanged.
  const Case cases[] = {
      {"44.1 kHz WAV, mono at 24",
       EMp3Source::Wav,
       24,
       false,
       44100,
       {"-m", "m", "-h", "-b", "24", "-s", "44.100", "--resample", "22.05", "/t/in", "/t/out"}},
      {"stereo",
       EMp3Source::Wav,
       64,
       true,
       22050,
       {"-m", "s", "-h", "-b", "64", "-s", "22.050", "--resample", "22.05", "/t/in", "/t/out"}},
      {"11025 Hz",
       EMp3Source::Wav,
       24,
       false,
       11025,
       {"-m", "m", "-h", "-b", "24", "-s", "11.025", "--resample", "11.025", "/t/in", "/t/out"}},
      {"just below 22050",
       EMp3Source::Wav,
       24,
       false,
       22049,
       {"-m", "m", "-h", "-b", "24", "-s", "22.049", "--resample", "11.025", "/t/in", "/t/out"}},
      {"unreadable header",
       EMp3Source::Wav,
       24,
       false,
       0,
       {"-m", "m", "-h", "-b", "24", "-s", "0.000", "--resample", "11.025", "/t/in", "/t/out"}},
      {"MP3 source",
       EMp3Source::Mp3,
       32,
       true,
       48000,
       {"--mp3input", "-m", "s", "-h", "-b", "32", "-s", "48.000", "--resample", "22.05", "/t/in", "/t/out"}},
      {"legacy WAV is always mono",
       EMp3Source::LegacyWav,
       -1,
       true,
       8000,
       {"-m", "m", "-h", "-b", "-1", "-s", "8.000", "--resample", "11.025", "/t/in", "/t/out"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildEncoderArguments(c.source, c.bitRate, c.stereo, c.sampleRate, "/t/in", "/t/out"),
              c.expected)
        << c.name;

  // The text form carries a trailing space, unlike the separate elements of the argument list.
  EXPECT_EQ(ResampleOption(22050), "--resample 22.05 ");
  EXPECT_EQ(ResampleOption(0), "--resample 11.025 ");
}

TEST(Mp3EncoderArguments, PathsAreSingleArgumentsAndNeverOptions) {
  const std::string odd = "/t/a b \"q\" $(touch x) 'c'.wav";
  const Args args = BuildEncoderArguments(EMp3Source::Wav, 24, false, 44100, odd, "-out.mp3");
  // Must be fatal, since the next checks index the last two elements, where the input and output
  // paths stand.
  ASSERT_EQ(args.size(), 11u);
  EXPECT_EQ(args[9], odd);
  // The "./" prefix names the same file but keeps the encoder from reading a leading dash as an
  // option. The input path begins with a slash and so stays as it is.
  EXPECT_EQ(args[10], "./-out.mp3");
}

// Member order matters: the folder name is built from m_dir, and TMPDIR is set from that name.
// Destruction runs the other way, so the variable is released before the directory goes.
class Mp3EncoderRun : public ::testing::Test {
protected:
  void SetUp() override {
    if (FindMp3Encoder().empty())
      GTEST_SKIP() << "the LAME encoder is not installed";
  }
  // Temporary files go to a folder of the test's own, whose name is no friend of shells.
  CTempDir m_dir;
  // If a shell ever expanded this name, the embedded command would create a file called "pwned",
  // which the first test looks for.
  std::string m_strTemp = [this] {
    const std::string folder = m_dir.Path("-tmp dir \"q\" $(touch pwned) 'x'");
    std::filesystem::create_directory(folder);
    return folder;
  }();
  CScopedEnv m_tmpdir{"TMPDIR", m_strTemp};
};

TEST_F(Mp3EncoderRun, WavAndMp3SourcesBecomeMp3AtTheAskedBitRate) {
  CErrorLog log;
  Bytes mp3;
  ASSERT_TRUE(EncodeWav(MakeWav(44100, 2, 500), mp3, 24, false));
  const CMp3Facts mono = ReadMp3(mp3);
  // Half a second at 22050 Hz is 11025 samples, about 19 frames of 576 samples, so more than 5
  // leaves a wide margin for encoder differences.
  EXPECT_GT(mono.frames, 5u);
  EXPECT_EQ(mono.bitRate, 24000);
  EXPECT_TRUE(mono.uniform);
  EXPECT_EQ(mono.sampleRate, 22050);
  EXPECT_TRUE(mono.mono);

  Bytes again;
  // The MP3 just made serves as the source here, so this step depends on the first encoding having
  // worked.
  ASSERT_TRUE(ReencodeMp3(mp3, again, 32, true));
  const CMp3Facts reencoded = ReadMp3(again);
  EXPECT_GT(reencoded.frames, 5u);
  EXPECT_EQ(reencoded.bitRate, 32000);
  EXPECT_EQ(reencoded.sampleRate, 22050);

  Bytes stereo;
  ASSERT_TRUE(EncodeWav(MakeWav(11025, 2, 500), stereo, 16, true));
  const CMp3Facts low = ReadMp3(stereo);
  EXPECT_EQ(low.sampleRate, 11025);
  EXPECT_EQ(low.bitRate, 16000);
  EXPECT_FALSE(low.mono);

  Bytes legacy;
  ASSERT_TRUE(ConvertLegacyWav(MakeWav(22050, 2, 300), legacy, 24));
  EXPECT_TRUE(ReadMp3(legacy).mono);

  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(log.m_errors.empty()) << log.m_errors.front();
  EXPECT_EQ(TempFilesLeft(m_strTemp), 0u);
  // A command run by a shell would leave its file in the working directory, so both likely places
  // are checked.
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("pwned")));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(Mp3EncoderRun, RelativeTemporaryFolderStartingWithADash) {
  const std::filesystem::path before = std::filesystem::current_path();
  // The relative name resolves only from the parent folder, so the whole process moves there for
  // the encoding.
  std::filesystem::current_path(m_dir.Path());
  const std::string relative = std::filesystem::path(m_strTemp).filename().string();
  ASSERT_TRUE(relative.starts_with("-"));
  Bytes mp3;
  // The outcome is stored and asserted after the working directory is restored, because a fatal
  // assertion leaves the test at once.
  bool encoded = false;
  {
    CErrorLog log;
    const CScopedEnv tmpdir("TMPDIR", relative);
    encoded = EncodeWav(MakeWav(22050, 1, 300), mp3, 24, false);
    EXPECT_TRUE(log.m_errors.empty()) << log.m_errors.front();
  }
  std::filesystem::current_path(before);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(ReadMp3(mp3).bitRate, 24000);
  EXPECT_EQ(TempFilesLeft(m_strTemp), 0u);
}

TEST_F(Mp3EncoderRun, EmptyOrUnusableInputAndFailingEncoder) {
  CErrorLog log;
  // Starts with two bytes so that the later check for emptiness proves something cleared them.
  Bytes mp3{1, 2};
  EXPECT_FALSE(EncodeWav({}, mp3, 24, false));
  EXPECT_FALSE(ReencodeMp3({}, mp3, 24, false));
  std::string path = "x";
  EXPECT_FALSE(WriteTempInput({}, path));
  EXPECT_TRUE(path.empty());
  // Empty input is refused silently: three failed calls, no diagnostics.
  EXPECT_TRUE(log.m_errors.empty());

  // Bytes that hold no MP3 frame: the encoder gives up and leaves the output empty, which
  // counts as done with no sound, and the reason is told.
  const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};
  ASSERT_TRUE(ReencodeMp3(text, mp3, 24, false));
  EXPECT_TRUE(mp3.empty());
  ASSERT_EQ(log.m_errors.size(), 1u);
  // rfind with position 0 tests for a prefix, leaving the actual exit status open.
  EXPECT_EQ(log.m_errors[0].rfind("MP3 encoder failed with exit status ", 0), 0u) << log.m_errors[0];
  EXPECT_EQ(TempFilesLeft(m_strTemp), 0u);

  // A WAV source the encoder would misread (here a format chunk of 14 bytes) is refused
  // before the encoder runs, with the reason.
  Bytes wav = MakeWav(22050, 1, 200);
  // Offset 16 comes after the 12-byte RIFF header and the 4-byte "fmt " tag, and is the low byte
  // of that chunk's little-endian size.
  wav[16] = 14;
  EXPECT_FALSE(EncodeWav(wav, mp3, 24, false));
  ASSERT_EQ(log.m_errors.size(), 2u);
  EXPECT_EQ(log.m_errors[1].rfind("The sound is not a WAV file the encoder can read", 0), 0u)
      << log.m_errors[1];
}

TEST_F(Mp3EncoderRun, MissingEncoderFailsWithItsReason) {
  CErrorLog log;
  // SetUp has already found the encoder through the real PATH, so this works only if the search is
  // made afresh on each call and not remembered.
  const CScopedEnv path("PATH", m_dir.Path());
  Bytes mp3;
  EXPECT_EQ(FindMp3Encoder(), "");
  EXPECT_FALSE(EncodeWav(MakeWav(22050, 1, 200), mp3, 24, false));
  ASSERT_EQ(log.m_errors.size(), 1u);
  EXPECT_EQ(log.m_errors[0].rfind("MP3 encoder not found", 0), 0u) << log.m_errors[0];
  EXPECT_EQ(TempFilesLeft(m_strTemp), 0u);
}

TEST_F(Mp3EncoderRun, EncodingNeedsNoTemporaryFolder) {
  // The encoder's files have no names there, so a process killed while encoding leaves nothing.
  CErrorLog log;
  const CScopedEnv tmpdir("TMPDIR", m_dir.Path("no such folder"));
  Bytes mp3;
  ASSERT_TRUE(EncodeWav(MakeWav(22050, 1, 200), mp3, 24, false));
  EXPECT_EQ(ReadMp3(mp3).bitRate, 24000);
  EXPECT_TRUE(log.m_errors.empty()) << log.m_errors.front();
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path("no such folder")));
}

TEST_F(Mp3EncoderRun, SoundLibraryReachesTheEncoderOnceInstalled) {
  const std::string wav = m_dir.Path("Song.wav");
  const Bytes bytes = MakeWav(44100, 1, 400);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the library reads it.
  std::ofstream(wav, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  CAudioLibrary sounds;
  ASSERT_EQ(sounds.AddSoundFile(wav, 3, false), 3);
  sounds.SetBitRate(3, 40);

  // An empty set removes whatever encoders are installed and hands them back for restoring at the
  // end.
  const CSoundEncoders previous = SetSoundEncoders({});
  Bytes mp3;
  EXPECT_EQ(sounds.EncodeForMovie(3, mp3), -1); // nothing installed
  InstallMp3Encoder();
  EXPECT_EQ(sounds.EncodeForMovie(3, mp3), 1);
  EXPECT_EQ(ReadMp3(mp3).bitRate, 40000);
  // Sound 4 was never added, and gives the same -1 as a missing encoder.
  EXPECT_EQ(sounds.EncodeForMovie(4, mp3), -1);
  SetSoundEncoders(previous);
}

// Sounds of older project files are converted while the file is read, in mono at the
// preferred bit rate; a preference the encoder cannot use gives the default rate.
TEST_F(Mp3EncoderRun, OldProjectSoundsAreConvertedAtThePreferredBitRate) {
  const std::string settings = m_dir.Path("settings.ini");
  const CScopedEnv config("SLIDEWRIGHT_CONFIG", settings);
  const CSoundEncoders previous = SetSoundEncoders({});
  InstallMp3Encoder();
  // 32 is used as it stands; 17 is no MP3 bit rate and "loud" is no number, so both fall back to
  // 24.
  const struct {
    const char* bitRate;
    int expected;
  } cases[] = {{"32", 32000}, {"17", 24000}, {"loud", 24000}};
  for (const auto& c : cases) {
    // Each round overwrites the file and closes it at once, so the preference has to be read again
    // for every conversion.
    std::ofstream(settings) << "[SOFTWARE\\Korvel\\Slidewright\\2.0]\nBitRate=" << c.bitRate << "\n";
    Bytes sound = MakeWav(22050, 2, 300);
    ConvertLegacySoundData(sound);
    const CMp3Facts facts = ReadMp3(sound);
    EXPECT_EQ(facts.bitRate, c.expected) << c.bitRate;
    EXPECT_TRUE(facts.mono) << c.bitRate;
  }
  Bytes notWav = {1, 2, 3};
  ConvertLegacySoundData(notWav);
  // The conversion works in place, and data that is no WAV is emptied rather than kept.
  EXPECT_TRUE(notWav.empty());
  SetSoundEncoders(previous);
}

} // namespace
