/*
 * Checks how sound lengths are worked out from raw bytes and how CAudioLibrary keeps sounds by id
 * and file name. The wave length test patches a generated header at fixed offsets and compares the
 * resulting milliseconds. The library tests share a fixture that writes short waves into a
 * temporary folder and adds them from there, so stored values can be compared with a known file.
 */
#include "model/AudioLibrary.h"

#include "TestWav.h"
#include "Process.h"
#include "TempDir.h"
#include "model/FileBytes.h"
#include "model/SoundLength.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Overwrites four bytes, low byte first. The index is unchecked, so pos + 4 must not exceed the
// size.
void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t pos, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A WAVE file with an odd-sized chunk before "fmt " (padded to even, as RIFF wants).
std::vector<std::uint8_t> WithLeadingListChunk(const std::vector<std::uint8_t>& wav) {
  // The first 12 bytes are RIFF, its size and WAVE, so the new chunk lands ahead of "fmt ". Its
  // size field says 3 but 4 bytes follow; a reader skipping just 3 would look for the next chunk
  // one byte early.
  std::vector<std::uint8_t> out(wav.begin(), wav.begin() + 12);
  const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  out.insert(out.end(), std::begin(list), std::end(list));
  out.insert(out.end(), wav.begin() + 12, wav.end());
  return out;
}

TEST(SoundLength, WaveLengthFromTheHeader) {
  const auto mono = MakeTestWav(22050, 1, 33075);   // 1.5 s
  const auto stereo = MakeTestWav(44100, 2, 44100); // 1 s
  auto truncated = mono;
  // The header still promises 66150 bytes. At 44100 bytes per second the 22050 present give 500
  // ms, so the length follows the data that is there.
  truncated.resize(44 + 22050); // half a second of the data left
  auto noFormat = mono;
  noFormat[12] = 'x';
  auto zeroRate = mono;
  // Offset 28 holds the byte rate, the divisor of the length, so zero needs its own answer.
  PutLe32(zeroRate, 28, 0);
  auto hugeChunk = mono;
  PutLe32(hugeChunk, 16, 0xFFFFFFF0u); // "fmt " claims more than the file holds
  auto shortHeader = mono;
  shortHeader.resize(30);
  struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int ms;
  } const cases[] = {
      {"mono", mono, 1500},
      {"stereo", stereo, 1000},
      {"odd chunk first", WithLeadingListChunk(mono), 1500},
      {"data cut short", truncated, 500},
      {"no fmt chunk", noFormat, 0},
      {"zero byte rate", zeroRate, 0},
      {"oversized chunk", hugeChunk, 0},
      {"short header", shortHeader, 0},
      {"empty", {}, 0},
      {"not riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WavLengthMs(c.bytes), c.ms) << c.name;
    EXPECT_EQ(SoundLengthMs(c.bytes), c.ms) << c.name;
  }
}

class AudioLibraryTest : public ::testing::Test {
protected:
  std::string MakeWavFile(const std::string& name, int ms) {
    const std::string path = m_dir.Path(name);
    WriteTestFile(path, MakeTestWav(22050, 1, 22050 * ms / 1000));
    return path;
  }

  CTempDir m_dir;
  CAudioLibrary m_sounds;
};

TEST_F(AudioLibraryTest, Mp3LengthFromItsFrames) {
  const std::string wav = m_dir.Path("tone.wav");
  WriteTestFile(wav, MakeTestWav(44100, 1, 88200)); // 2 s
  const std::string mp3 = m_dir.Path("tone.mp3");
  // Needs the lame encoder on the machine; without it the test stops at the next check.
  const CProcessResult lame = RunProcess({"lame", "--quiet", "-b", "64", wav, mp3});
  ASSERT_EQ(lame.m_nExit, 0) << lame.m_strErr;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(mp3, bytes));
  // The encoder adds up to a few frames of delay and padding (26 ms each).
  EXPECT_NEAR(Mp3LengthMs(bytes), 2000, 120);

  ASSERT_EQ(m_sounds.AddSoundFile(mp3, 5, true), 5);
  EXPECT_EQ(m_sounds.GetLengthMs(5), Mp3LengthMs(bytes));
  EXPECT_EQ(m_sounds.GetFormat(5), 0);
  EXPECT_EQ(m_sounds.GetLoop(5), 1);
  EXPECT_EQ(m_sounds.Find(5)->GetDataBytes().GetMemory(), bytes);
  EXPECT_EQ(Mp3LengthMs(std::vector<std::uint8_t>{'I', 'D', '3'}), 0);
}

TEST_F(AudioLibraryTest, AddsAWaveWithFormatFolderAndLength) {
  const std::string path = MakeWavFile("Voice.wav", 1200);
  ASSERT_EQ(m_sounds.AddSoundFile(path, 9, false), 9);
  const CAudioObject* sound = m_sounds.Find(9);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->m_strFolder, m_dir.Path(""));
  EXPECT_EQ(sound->m_strFileName, "Voice.wav");
  EXPECT_EQ(sound->m_nFormat, 1);
  EXPECT_EQ(sound->m_nLengthMs, 1200);
  EXPECT_EQ(sound->m_bLoop, 0);
  EXPECT_EQ(m_sounds.GetIdAt(0), 9);
  EXPECT_EQ(m_sounds.GetIdAt(1), -1);
}

// An .mp3 anywhere in the name wins over .wav, so d.mp3.wav gives 0 and e.wav.bak gives 1. A name
// with neither gives 0. The files all hold wave data, which shows that the length does not depend
// on the format.
TEST_F(AudioLibraryTest, FormatFollowsTheFileNameWhateverItsLetterCase) {
  struct {
    const char* name;
    int format;
  } const cases[] = {{"a.mp3", 0},     {"b.wav", 1}, {"c.WAV", 1}, {"d.mp3.wav", 0},
                     {"e.wav.bak", 1}, {"f.ogg", 0}, {"G.Mp3", 0}};
  int id = 1;
  for (const auto& c : cases) {
    ASSERT_EQ(m_sounds.AddSoundFile(MakeWavFile(c.name, 100), id, false), id) << c.name;
    EXPECT_EQ(m_sounds.GetFormat(id), c.format) << c.name;
    EXPECT_EQ(m_sounds.GetLengthMs(id), 100) << c.name; // measured from the bytes, whatever the name
    ++id;
  }
}

TEST_F(AudioLibraryTest, DuplicateNamesAndUnreadableFilesAreRefusedWithoutChange) {
  ASSERT_EQ(m_sounds.AddSoundFile(MakeWavFile("Song.wav", 100), 1, false), 1);
  const std::string empty = m_dir.Path("empty.wav");
  WriteTestFile(empty, {});
  const std::string otherCase = MakeWavFile("SONG.wav", 300);
  // A name differing just in case, a missing file, an empty file and a folder each give -1, and
  // the count shows that nothing was added.
  for (const std::string& path : {otherCase, m_dir.Path("missing.wav"), empty, m_dir.Path("")}) {
    EXPECT_EQ(m_sounds.AddSoundFile(path, 2, false), -1) << path;
    EXPECT_EQ(m_sounds.GetCount(), 1) << path;
  }
  // The lookup drops a folder written with backslashes and ignores letter case.
  EXPECT_EQ(m_sounds.FindIdByFileName("C:\\Music\\song.WAV"), 1);
  EXPECT_FALSE(m_sounds.HasFileName("other.wav"));
}

TEST_F(AudioLibraryTest, IdsAreSixteenBitsAndAbsentIdsAnswerMinusOne) {
  // 65540 is cut to its low 16 bits, so the sound is stored and returned as id 4.
  ASSERT_EQ(m_sounds.AddSoundFile(MakeWavFile("s.wav", 100), 65536 + 4, false), 4);
  EXPECT_NE(m_sounds.Find(4), nullptr);
  for (int id : {-1, 0, 5}) {
    EXPECT_EQ(m_sounds.Find(id), nullptr) << id;
    EXPECT_EQ(m_sounds.GetLengthMs(id), -1) << id;
    EXPECT_EQ(m_sounds.GetBitRate(id), -1) << id;
    EXPECT_EQ(m_sounds.Remove(id), -1) << id;
    std::vector<std::uint8_t> mp3;
    EXPECT_EQ(m_sounds.EncodeForMovie(id, mp3), -1) << id;
    m_sounds.SetLoop(id, true); // no effect, no crash
  }
  EXPECT_EQ(m_sounds.Remove(4), 0);
  EXPECT_EQ(m_sounds.GetCount(), 0);
}

TEST_F(AudioLibraryTest, SoundOfNeitherFormatEncodesToNothing) {
  ASSERT_EQ(m_sounds.AddSoundFile(MakeWavFile("s.wav", 100), 1, false), 1);
  m_sounds.Find(1)->m_nFormat = 7;
  // Starts non-empty to tell a cleared buffer from an untouched one. The result 1 also differs
  // from the -1 of an absent id.
  std::vector<std::uint8_t> mp3{1};
  EXPECT_EQ(m_sounds.EncodeForMovie(1, mp3), 1);
  EXPECT_TRUE(mp3.empty());
}

} // namespace
