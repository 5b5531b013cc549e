// The audio controller's logic: its time texts, what a timer tick shows and does, the limits,
// the messages, the WAV writer and the leftover recordings.
#include "TempDir.h"
#include "TestWav.h"
#include "audio/AudioControllerState.h"
#include "audio/AudioMessages.h"
#include "audio/AudioTime.h"
#include "audio/RecordingFiles.h"
#include "audio/SoundFileLength.h"
#include "audio/WaveWriter.h"
#include "model/SoundLength.h"
#include "platform/MediaFiles.h"
#include "platform/PathUtil.h"
#include "platform/WaveFile.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers must compare
// the size or the whole content before they index into the result.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes with the lowest first: 75 22 00 00 in hex gives 0x2275, which is 8821. There is
// no range check, so the caller makes sure that at + 3 lies inside the vector. The top byte is
// cast before its shift because a byte is promoted to a signed int, where a value of 0x80 or more
// moved up by 24 bits would not fit.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

// Minutes are the largest unit and do not roll over into hours, so 3600000 ms reads 60:00.000.
// Seconds and milliseconds are padded with zeros: 61005 ms is 1 minute, 1 second and 5 ms, written
// 1:01.005.
TEST(AudioTime, MinutesSecondsAndMilliseconds) {
  const struct {
    std::int64_t m_nMs;
    const char* m_pText;
  } cases[] = {
      {0, "0:00.000"},        {999, "0:00.999"},      {1000, "0:01.000"}, {61005, "1:01.005"},
      {3599999, "59:59.999"}, {3600000, "60:00.000"}, {-250, "0:00.000"}, // a device answer below zero
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatAudioTime(c.m_nMs), c.m_pText) << c.m_nMs;
}

TEST(AudioControllerState, TransportButtonsSetTheFlags) {
  CAudioControllerState state;
  EXPECT_FALSE(state.HasRecorded());
  EXPECT_FALSE(state.IsRecording());
  EXPECT_TRUE(state.IsBrowseEnabled());
  EXPECT_FALSE(state.Result(""));
  EXPECT_TRUE(state.Result("/music/song.mp3"));

  state.OnRecord();
  EXPECT_TRUE(state.HasRecorded());
  EXPECT_TRUE(state.IsRecording());
  EXPECT_FALSE(state.IsBrowseEnabled());

  state.OnStop();
  EXPECT_FALSE(state.IsRecording());
  EXPECT_TRUE(state.IsBrowseEnabled());
  EXPECT_TRUE(state.HasRecorded()); // a recording was made once: OK answers yes even with no file named
  EXPECT_TRUE(state.Result(""));

  // Play during a recording ends it just as Stop does, and Browse is enabled again without a Stop
  // in between.
  state.OnRecord();
  state.OnPlay();
  EXPECT_FALSE(state.IsRecording());
  EXPECT_TRUE(state.IsBrowseEnabled());

  // A recording the device could not start counts as none.
  CAudioControllerState failed;
  // The failure is reported after OnRecord has already set the flags, so OnRecordFailed has to
  // take back both of them. If the recorded flag stayed set, OK would answer yes with no file
  // behind it.
  failed.OnRecord();
  failed.OnRecordFailed();
  EXPECT_FALSE(failed.HasRecorded());
  EXPECT_FALSE(failed.IsRecording());
  EXPECT_TRUE(failed.IsBrowseEnabled());
  EXPECT_FALSE(failed.Result(""));
}

// The resource text alternates names and pattern lists between bars, while Qt wants the patterns
// in brackets after the name and two semicolons between entries. Brackets already in a name are
// replaced, not doubled. Each pattern appears in lower and upper case, whatever its case was, so
// *.Wav becomes "*.wav *.WAV"; a bare * has no case and appears once.
TEST(AudioControllerState, FileDialogFilterFromTheResourceFilter) {
  const struct {
    const char* m_pResource;
    const char* m_pFilter;
  } cases[] = {
      {"All Supported Audio files (*.WAV, *.MP3)|*.WAV;*.MP3|WAV Files (*.wav)|*.wav|MP3 Files "
       "(*.mp3)|*.mp3|",
       "All Supported Audio files (*.wav *.WAV *.mp3 *.MP3);;WAV Files (*.wav *.WAV);;MP3 Files (*.mp3 "
       "*.MP3)"},
      {"Sounds|*.Wav", "Sounds (*.wav *.WAV)"}, // no closing bar
      {"Anything|*|", "Anything (*)"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileDialogFilter(c.m_pResource), c.m_pFilter) << c.m_pResource;
}

// Length and position are in milliseconds, but the limit and the slider count whole seconds with
// the fraction dropped: 12500 gives 12 and 3250 gives 3. Rewind needs a stopped device whose
// position has reached the length, so the 400 ms file stopped at 0 stays put while the empty one,
// 0 of 0, rewinds. Stop needs a recording and a limit: at 90 s, 89999 ms goes on and 90000 ms
// ends.
TEST(AudioControllerState, TimerTick) {
  const struct {
    const char* m_pCase;
    bool m_bRecording;
    std::int64_t m_nLength, m_nPosition;
    bool m_bStopped;
    int m_nLimit;
    int m_nSliderMax, m_nSliderPos;
    bool m_bRewind, m_bStop;
  } cases[] = {
      {"playing a 12.5 s file", false, 12500, 3250, false, 90, 12, 3, false, false},
      {"playback reached the end", false, 12500, 12500, true, 90, 12, 12, true, false},
      {"paused at the end is not stopped", false, 12500, 12500, false, 90, 12, 12, false, false},
      {"a file shorter than a second", false, 400, 0, true, 90, 0, 0, false, false},
      {"an empty file, stopped", false, 0, 0, true, 90, 0, 0, true, false},
      {"recording: the slider spans the limit", true, 5000, 5000, false, 90, 90, 5, false, false},
      {"recording just short of the limit", true, 89999, 89999, false, 90, 90, 89, false, false},
      {"recording reached the limit", true, 90000, 90000, false, 90, 90, 90, false, true},
      {"recording past the limit", true, 95000, 95000, false, 90, 90, 95, false, true},
      {"no limit set", true, 600000, 600000, false, -1, 1, 600, false, false},
      {"a long file while not recording is never stopped", false, 600000, 1000, false, 60, 600, 1, false,
       false},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh state, because the recording flag is the only thing Tick takes
    // from it here and must not carry over from the row before.
    CAudioControllerState state;
    if (c.m_bRecording)
      state.OnRecord();
    const CAudioTick tick = state.Tick(c.m_nLength, c.m_nPosition, c.m_bStopped, c.m_nLimit);
    EXPECT_EQ(tick.m_strLength, FormatAudioTime(c.m_nLength)) << c.m_pCase;
    EXPECT_EQ(tick.m_strPosition, FormatAudioTime(c.m_nPosition)) << c.m_pCase;
    EXPECT_EQ(tick.m_nSliderMin, 1) << c.m_pCase;
    EXPECT_EQ(tick.m_nSliderMax, c.m_nSliderMax) << c.m_pCase;
    EXPECT_EQ(tick.m_nSliderPos, c.m_nSliderPos) << c.m_pCase;
    EXPECT_EQ(tick.m_bRewind, c.m_bRewind) << c.m_pCase;
    EXPECT_EQ(tick.m_bStop, c.m_bStop) << c.m_pCase;
  }
}

// The length is cut to whole seconds before it is compared, and only a larger number is refused:
// 90999 ms counts as 90 and passes, 91000 ms counts as 91 and does not. This is looser than Tick,
// which asks for a stop at exactly 90000 ms, so a recording that runs on for part of a second
// before it is stopped can still be accepted. A limit of zero or below means none.
TEST(AudioControllerState, OkRefusesOnlyWholeSecondsBeyondTheLimit) {
  const struct {
    std::int64_t m_nLength;
    int m_nLimit;
    bool m_bTooLong;
  } cases[] = {
      {90000, 90, false}, {90999, 90, false},  // 90 whole seconds are within a 90 s limit
      {91000, 90, true},  {600000, 60, true},  // a ten-minute file against a minute
      {0, 60, false},     {600000, -1, false}, // no limit set
      {600000, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CAudioControllerState::IsTooLong(c.m_nLength, c.m_nLimit), c.m_bTooLong)
        << c.m_nLength << " ms, limit " << c.m_nLimit;
}

TEST(AudioMessages, TextsAndCaptions) {
  const CAudioMessage limits = RecordingLimitsMessage(2, 90);
  EXPECT_EQ(limits.m_strCaption, "Slidewright - Recording");
  EXPECT_EQ(limits.m_strText,
            "The maximum audio file size limit is currently set\nto 2 MB, and the time limit is "
            "set to 90 seconds.\nClick OK to start your recording.");
  EXPECT_TRUE(limits.m_bWarning);

  const CAudioMessage tooLong = RecordingTooLongMessage(60);
  EXPECT_EQ(tooLong.m_strCaption, "Slidewright - Recording");
  EXPECT_EQ(tooLong.m_strText,
            "Your recorded audio file has exceeded the maximum limit of 60 seconds, please re-record.");

  // The same two functions serve recording and playback, and the flag picks the wording. The
  // device's own reason has to appear in the error text, since it is what tells the person why it
  // failed.
  for (bool recording : {false, true}) {
    const CAudioMessage none = NoSoundDeviceMessage(recording);
    EXPECT_FALSE(none.m_bWarning);
    EXPECT_NE(none.m_strText.find(recording ? "No sound input device" : "No sound output device"),
              std::string::npos);
    const CAudioMessage failed = SoundDeviceErrorMessage(recording, "Connection refused");
    EXPECT_NE(failed.m_strText.find("Connection refused"), std::string::npos);
  }
}

TEST(WaveWriter, WritesTheRecordingFormatWithItsSizes) {
  CTempDir dir;
  const std::string path = dir.Path("take.wav");
  WriteTestFile(path, MakeTestWav(22050, 2, 20000)); // a longer file is replaced whole

  std::vector<std::uint8_t> samples(8821 * 2);
  // Seven is odd, so the pattern runs through all 256 byte values before it repeats. A block that
  // was lost, doubled or shifted by a few bytes would show in the comparison at the end.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::uint8_t>(i * 7);
  CWaveWriter writer;
  ASSERT_TRUE(writer.Open(path));
  // Blocks of odd sizes, as a sound device hands them over.
  ASSERT_TRUE(writer.Append(samples.data(), 3));
  // The first block ends in the middle of a 16-bit sample and this one completes it: 3 + 1001 =
  // 1004 bytes, an even number again. The writer must join blocks as a plain run of bytes and not
  // treat each one as whole samples.
  ASSERT_TRUE(writer.Append(samples.data() + 3, 1001));
  ASSERT_TRUE(writer.Append(samples.data() + 1004, samples.size() - 1004));
  EXPECT_EQ(writer.DataBytes(), samples.size());
  EXPECT_EQ(writer.LengthMs(), 200); // 8821 samples at 44100 Hz
  // Finish has to come before the file is read back, since the sizes in the header count the bytes
  // of every block appended.
  ASSERT_TRUE(writer.Finish());

  const auto bytes = ReadBytes(path);
  // The header takes 58 bytes: 12 for the RIFF start, 26 for the format chunk with its 18-byte
  // body, 12 for the chunk that holds the sample count and 8 for the head of the data chunk. With
  // 17642 sample bytes the file is 17700 long.
  ASSERT_EQ(bytes.size(), 58 + samples.size());
  const auto& empty = EmptyRecordingWav();
  // These are the starts of the fields that do not depend on the length, so they must match the
  // empty recording. Offsets 4, 46 and 54 are left out because they hold sizes, which are checked
  // below.
  for (std::size_t at : {0u, 8u, 12u, 16u, 20u, 24u, 28u, 32u, 34u, 36u, 38u, 42u, 50u})
    EXPECT_EQ(bytes[at], empty[at]) << at;
  // The RIFF size leaves out its own tag and size field, 8 bytes, so it is 17692 here.
  EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(Le32(bytes, 46), 8821u);
  EXPECT_EQ(Le32(bytes, 54), samples.size());
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), bytes.begin() + 58));

  CWaveFile wave; // the reader the encoder uses takes it as it is
  ASSERT_TRUE(wave.Load(path)) << wave.GetError();
  EXPECT_EQ(wave.GetFormat()->m_nSamplesPerSec, 44100u);
  EXPECT_EQ(wave.GetFormat()->m_nChannels, 1);
  EXPECT_EQ(wave.GetFormat()->m_nBitsPerSample, 16);
  EXPECT_EQ(wave.GetData(), samples);
}

TEST(WaveWriter, NothingRecordedIsTheEmptyFileAndAnUnwritablePathFails) {
  CTempDir dir;
  const std::string path = dir.Path("silence.wav");
  {
    CWaveWriter writer;
    ASSERT_TRUE(writer.Open(path));
    ASSERT_TRUE(writer.Append("x", 1)); // half a sample is never written
  }                                     // finished by its destructor
  const auto bytes = ReadBytes(path);
  // With both ends given, std::equal compares the lengths too, so one stray byte after the header
  // would fail the test.
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), EmptyRecordingWav().begin(), EmptyRecordingWav().end()));

  CWaveWriter writer;
  EXPECT_FALSE(writer.Open(dir.Path("no/such/folder/take.wav")));
  EXPECT_FALSE(writer.Append("ab", 2));
}

// The proposed file survives only when OK was pressed and the chosen path is that same file. The
// call answers true whether it removed the file, kept it or found none, so the result alone does
// not tell which happened.
TEST(RecordingFiles, TheProposedFileStaysOnlyWhenOkKeepsIt) {
  const struct {
    const char* m_pCase;
    bool m_bOk;
    bool m_bChoseProposed;
    bool m_bKept;
  } cases[] = {
      {"OK on the recording", true, true, true},
      {"OK on a file chosen with Browse", true, false, false},
      {"Cancel after recording", false, true, false},
      {"Cancel after browsing", false, false, false},
  };
  for (const auto& c : cases) {
    CTempDir dir;
    const std::string proposed = dir.Path("TripSound1.wav");
    ASSERT_TRUE(WriteEmptyRecordingFile(proposed));
    // The song is never created: the decision rests on its path alone.
    const std::string chosen = c.m_bChoseProposed ? proposed : dir.Path("song.mp3");
    EXPECT_TRUE(RemoveUnusedRecording(proposed, c.m_bOk, chosen)) << c.m_pCase;
    EXPECT_EQ(FileExists(proposed), c.m_bKept) << c.m_pCase;
  }
  EXPECT_TRUE(RemoveUnusedRecording("/nonexistent/TripSound9.wav", false, "")); // already gone
}

TEST(SoundFileLength, MeasuredFromTheHeadersOrTheFrames) {
  CTempDir dir;
  const auto tone = MakeTestWav(44100, 1, 44100 * 3); // 3 s; its "data" chunk starts at byte 36
  // The same sound behind an odd-sized chunk (with its pad byte) longer than any first read.
  std::vector<std::uint8_t> behindList(tone.begin(), tone.begin() + 36);
  const std::uint32_t listSize = 70001;
  for (std::uint8_t b : {'L', 'I', 'S', 'T'})
    behindList.push_back(b);
  // The chunk size goes in with its low byte first: 70001 is 0x11171, stored as 71 11 01 00.
  for (int i = 0; i < 4; ++i)
    behindList.push_back(static_cast<std::uint8_t>(listSize >> (8 * i)));
  // Chunks start at even offsets, so an odd-sized one is followed by a byte that its size does not
  // count, hence the + 1. Without it the "data" chunk would begin one byte before the place a
  // reader looks. The RIFF size copied from the tone is not raised for the added chunk, and the
  // length must come out right all the same.
  behindList.resize(behindList.size() + listSize + 1);
  behindList.insert(behindList.end(), tone.begin() + 36, tone.end());
  // After the 44 header bytes come 44100 bytes, which are 22050 mono samples of two bytes, or 500
  // ms. The chunk head still declares the full three seconds.
  const std::vector<std::uint8_t> cutShort(tone.begin(), tone.begin() + 44 + 44100); // half a second of it
  const auto& empty = EmptyRecordingWav();
  std::ifstream mp3In(SLIDEWRIGHT_TEST_MP3, std::ios::binary);
  // The extra brackets around the first argument keep the compiler from reading this line as the
  // declaration of a function.
  const std::vector<std::uint8_t> mp3((std::istreambuf_iterator<char>(mp3In)),
                                      std::istreambuf_iterator<char>());
  // If the test MP3 could not be read, its row below could compare zero with zero and pass without
  // testing anything.
  ASSERT_GT(Mp3LengthMs(mp3), 0);

  const struct {
    const char* m_pName;
    std::vector<std::uint8_t> m_bytes;
    std::int64_t m_nMs;
    bool m_bEmptyWave;
  } cases[] = {
      {"tone.wav", tone, 3000, false},
      {"list.wav", behindList, 3000, false},
      {"cut.wav", cutShort, 500, false}, // a "data" chunk longer than the file counts to its end
      {"empty.wav", std::vector<std::uint8_t>(empty.begin(), empty.end()), 0, true},
      {"chime.mp3", mp3, Mp3LengthMs(mp3), false},
      {"nothing.mp3", {}, 0, false},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Path(c.m_pName);
    WriteTestFile(path, c.m_bytes);
    const CSoundFileLength length = MeasureSoundFile(path);
    EXPECT_TRUE(length.m_bExists) << c.m_pName;
    EXPECT_EQ(length.m_nMs, c.m_nMs) << c.m_pName;
    EXPECT_EQ(length.m_nMs, SoundLengthMs(c.m_bytes)) << c.m_pName; // as the movie counts it
    // Length alone does not mark an empty recording: the file with no bytes also measures 0 ms,
    // yet its flag stays false.
    EXPECT_EQ(length.m_bEmptyWave, c.m_bEmptyWave) << c.m_pName;
  }
  EXPECT_FALSE(MeasureSoundFile(dir.Path("missing.wav")).m_bExists);
  EXPECT_FALSE(MeasureSoundFile(dir.Path()).m_bExists); // a folder
}
