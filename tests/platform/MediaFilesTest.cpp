/*
 * Builds WAVE files byte by byte, writes them to a temporary folder and checks what the loader
 * accepts, then tests the size limit, message texts, path routines and recording names in the same
 * way. The helpers work in layers: chunks are appended to a byte vector in file order, Riff puts
 * the header in front, and WriteFile stores the result for CWaveFile to load by path. Most checks
 * run over tables of cases, with SCOPED_TRACE or a streamed message naming the row that failed.
 * The recording counter lives outside the tests, so its test counts from the first number it
 * receives.
 */
#include "platform/MediaFiles.h"

#include "TempDir.h"
#include "platform/PathUtil.h"
#include "platform/StringTable.h"
#include "platform/WaveFile.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the lowest byte first, as RIFF numbers are stored, whatever the byte order of the
// machine: 44100 (0xAC44) becomes 44 AC 00 00.
void Append32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The declared size goes into the header unchecked against the body, so a case can claim more
// bytes than it carries. No pad byte is added after an odd body; a case that wants one puts it in
// the body. The tag must have at least four characters, and only the first four are written.
void AppendChunk(Bytes& out, const char* tag, const Bytes& body, std::uint32_t declared) {
  out.insert(out.end(), tag, tag + 4);
  Append32(out, declared);
  out.insert(out.end(), body.begin(), body.end());
}

// The well-formed variant: the declared size is the real body size.
void AppendChunk(Bytes& out, const char* tag, const Bytes& body) {
  AppendChunk(out, tag, body, static_cast<std::uint32_t>(body.size()));
}

// 16 bytes of "fmt ": format tag, channels, rate, byte rate, block align, bits.
Bytes FormatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  std::uint16_t blockAlign) {
  // Each 16-bit field is split by hand, low byte first. Block align is a parameter of its own
  // rather than derived from channels and bits, so that a case can make them disagree.
  Bytes fmt = {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8),
               static_cast<std::uint8_t>(channels), static_cast<std::uint8_t>(channels >> 8)};
  Append32(fmt, rate);
  // Unsigned arithmetic, so a huge rate wraps modulo 2^32 instead of overflowing.
  Append32(fmt, rate * blockAlign);
  fmt.insert(fmt.end(), {static_cast<std::uint8_t>(blockAlign), static_cast<std::uint8_t>(blockAlign >> 8),
                         static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8)});
  return fmt;
}

// 16-bit PCM.
Bytes Format(std::uint16_t channels, std::uint32_t rate) {
  // Two bytes a sample for each channel, so stereo has a block align of 4.
  return FormatChunk(1, channels, rate, 16, static_cast<std::uint16_t>(2 * channels));
}

// The size field leaves out the tag and itself but counts the four bytes of "WAVE", hence the + 4.
// The form type therefore starts at offset 8 and the first chunk at offset 12.
Bytes Riff(const Bytes& chunks) {
  Bytes out = {'R', 'I', 'F', 'F'};
  Append32(out, static_cast<std::uint32_t>(chunks.size() + 4));
  out.insert(out.end(), {'W', 'A', 'V', 'E'});
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read by the next one. Opening it truncates, which lets the loops reuse one path without bytes of
// a longer earlier case staying behind.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(WaveFile, ReadsFormatAndDataOrRefusesBrokenFiles) {
  const Bytes samples = {1, 2, 3, 4, 5, 6};
  Bytes good, extraFmt, oddChunk, oddChunkPadded, lyingData, hugeData, truncatedFmt, noData, lyingOther,
      twoData;
  AppendChunk(good, "fmt ", Format(2, 44100));
  AppendChunk(good, "data", samples);
  // An 18-byte format chunk: the two extra bytes are skipped.
  Bytes fmt18 = Format(1, 11025);
  fmt18.insert(fmt18.end(), {0, 0});
  AppendChunk(extraFmt, "fmt ", fmt18);
  AppendChunk(extraFmt, "data", samples);
  // An odd "LIST" chunk followed directly by the next header, or by a pad byte first.
  AppendChunk(oddChunk, "LIST", {'x', 'y', 'z'});
  AppendChunk(oddChunk, "fmt ", Format(1, 22050));
  AppendChunk(oddChunk, "data", samples);
  AppendChunk(oddChunkPadded, "LIST", {'x', 'y', 'z', 0});
  // The tag takes bytes 0 to 3, so index 4 is the low byte of the size, which AppendChunk wrote as
  // 4.
  oddChunkPadded[4] = 3; // declares 3, carries a pad byte
  AppendChunk(oddChunkPadded, "fmt ", Format(1, 22050));
  AppendChunk(oddChunkPadded, "data", samples);
  AppendChunk(lyingData, "fmt ", Format(1, 8000));
  AppendChunk(lyingData, "data", samples, 7); // one byte more than the file holds
  AppendChunk(hugeData, "fmt ", Format(1, 8000));
  // The sound starts at offset 44 (12 of header, 24 of format chunk, 8 of data header). In 32 bits
  // 44 + 0xFFFFFFF0 wraps to 28, which lies inside the file, so a wrapped end check would let this
  // size through.
  AppendChunk(hugeData, "data", samples, 0xFFFFFFF0u);
  // The header promises 16 bytes, but the file ends after 6.
  AppendChunk(truncatedFmt, "fmt ", {1, 0, 1, 0, 0x44, 0xAC}, 16);
  AppendChunk(noData, "fmt ", Format(1, 8000));
  AppendChunk(lyingOther, "fmt ", Format(1, 8000));
  AppendChunk(lyingOther, "JUNK", {1, 2}, 0x7FFFFFFF); // skips past the end: reading ends there
  AppendChunk(twoData, "fmt ", Format(1, 8000));
  // One byte here against six in the next chunk, so the size alone tells which of the two was
  // loaded.
  AppendChunk(twoData, "data", {9});
  AppendChunk(twoData, "data", samples);

  Bytes notRiff = Riff(good);
  notRiff[0] = 'X';
  Bytes notWave = Riff(good);
  // Index 8 is the first letter of the form type; the RIFF tag stays correct, so only the second
  // check can refuse the file.
  notWave[8] = 'A';

  struct Case {
    const char* name;
    Bytes file;
    bool loaded;
    std::uint32_t rate;
    std::uint16_t channels;
    std::size_t dataSize;
  };
  const Case cases[] = {
      {"good", Riff(good), true, 44100, 2, 6},
      {"18-byte fmt", Riff(extraFmt), true, 11025, 1, 6},
      {"odd chunk, no pad", Riff(oddChunk), true, 22050, 1, 6},
      {"odd chunk, padded", Riff(oddChunkPadded), true, 22050, 1, 6},
      {"form type not WAVE", notWave, false, 0, 0, 0},
      {"the first data chunk is the sound", Riff(twoData), true, 8000, 1, 1},
      {"data past the end", Riff(lyingData), false, 0, 0, 0},
      {"huge data size", Riff(hugeData), false, 0, 0, 0},
      {"truncated fmt", Riff(truncatedFmt), false, 0, 0, 0},
      {"no data chunk", Riff(noData), false, 0, 0, 0},
      {"chunk past the end", Riff(lyingOther), false, 0, 0, 0},
      {"not RIFF", notRiff, false, 0, 0, 0},
      {"header only", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0, 0, 0},
      {"short", Bytes{'R', 'I', 'F'}, false, 0, 0, 0},
      {"empty", Bytes{}, false, 0, 0, 0},
  };
  CTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path("t.wav");
    WriteFile(path, c.file);
    CWaveFile wave;
    EXPECT_EQ(wave.Load(path), c.loaded);
    // A failed load must leave neither a format nor samples behind. The checks further down read
    // through the format pointer, so these cases stop here.
    if (!c.loaded) {
      EXPECT_EQ(wave.GetFormat(), nullptr);
      EXPECT_TRUE(wave.GetData().empty());
      continue;
    }
    ASSERT_NE(wave.GetFormat(), nullptr);
    EXPECT_EQ(wave.GetFormat()->m_nSamplesPerSec, c.rate);
    EXPECT_EQ(wave.GetFormat()->m_nChannels, c.channels);
    EXPECT_EQ(wave.GetFormat()->m_nBitsPerSample, 16);
    // Expected to be 18 for format chunks of 16 and of 18 bytes alike, so it does not follow the
    // length found in the file.
    EXPECT_EQ(wave.GetFormat()->m_nExtraSize, 18);
    EXPECT_EQ(wave.GetData().size(), c.dataSize);
  }
  CWaveFile wave;
  // A path with no file and a path that is a folder both fail as an ordinary refusal.
  EXPECT_FALSE(wave.Load(dir.Path("missing.wav")));
  EXPECT_FALSE(wave.Load(dir.Path()));
}

// Formats the encoder would misread are refused with a reason; the bounds of what it reads
// are accepted.
TEST(WaveFile, RefusesFormatsTheEncoderCannotRead) {
  // Parentheses matter: this is twelve bytes of 0x40, where braces would give a vector of two.
  // Twelve is a whole number of frames for each accepted format below, whose block aligns are 1, 6
  // and 4.
  const Bytes samples(12, 0x40);
  const auto wav = [&](const Bytes& fmt) {
    Bytes chunks;
    AppendChunk(chunks, "fmt ", fmt);
    AppendChunk(chunks, "data", samples);
    return Riff(chunks);
  };
  // A format chunk of 14 bytes: read as 16, its last field would come from the data chunk's name.
  const Bytes fmt = Format(2, 44100);
  Bytes shortFmt;
  AppendChunk(shortFmt, "fmt ", Bytes(fmt.begin(), fmt.begin() + 14));
  AppendChunk(shortFmt, "data", samples);
  // Both chunks are well formed here; only their order is wrong.
  Bytes dataFirst;
  AppendChunk(dataFirst, "data", samples);
  AppendChunk(dataFirst, "fmt ", Format(1, 8000));

  struct Case {
    const char* name;
    Bytes file;
    // Only a part of the message, searched for inside GetError, so the wording around it may
    // change.
    const char* error; // nullptr when the file loads
  };
  // The accepted rows sit on the limits, 8000 and 192000 Hz, and the refused ones a single hertz
  // outside them. The rate with the top bit set must be printed unsigned, as a signed number would
  // come out negative. In the row "block align too small", two channels of 16 bits need 4 bytes a
  // frame but the header says 2.
  const Case cases[] = {
      {"8-bit mono at 8000 Hz", wav(FormatChunk(1, 1, 8000, 8, 1)), nullptr},
      {"24-bit stereo at 192000 Hz", wav(FormatChunk(1, 2, 192000, 24, 6)), nullptr},
      {"32-bit mono", wav(FormatChunk(1, 1, 48000, 32, 4)), nullptr},
      {"format chunk of 14 bytes", Riff(shortFmt), "shorter than 16 bytes"},
      {"format chunk of 0 bytes", wav({}), "shorter than 16 bytes"},
      {"IEEE float", wav(FormatChunk(3, 1, 44100, 32, 4)), "not plain PCM (format tag 3)"},
      {"extensible", wav(FormatChunk(0xFFFE, 2, 44100, 16, 4)), "not plain PCM (format tag 65534)"},
      {"no channels", wav(FormatChunk(1, 0, 44100, 16, 0)), "0 channels"},
      {"three channels", wav(FormatChunk(1, 3, 44100, 16, 6)), "3 channels"},
      {"channels from garbage", wav(FormatChunk(1, 24932, 44100, 16, 2)), "24932 channels"},
      {"rate below 8000", wav(FormatChunk(1, 1, 7999, 16, 2)), "sample rate 7999 Hz"},
      {"rate above 192000", wav(FormatChunk(1, 1, 192001, 16, 2)), "sample rate 192001 Hz"},
      {"rate with the top bit set", wav(FormatChunk(1, 1, 0xAC44AC44, 16, 2)), "sample rate 2890181700 Hz"},
      {"12 bits", wav(FormatChunk(1, 1, 44100, 12, 2)), "12 bits a sample"},
      {"no bits", wav(FormatChunk(1, 1, 44100, 0, 2)), "0 bits a sample"},
      {"block align too small", wav(FormatChunk(1, 2, 44100, 16, 2)), "block align 2"},
      {"block align 0", wav(FormatChunk(1, 1, 44100, 8, 0)), "block align 0"},
      {"data before the format", Riff(dataFirst), "before its format"},
  };
  CTempDir dir;
  const std::string path = dir.Path("t.wav");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.file);
    CWaveFile wave;
    EXPECT_EQ(wave.Load(path), c.error == nullptr);
    if (c.error == nullptr) {
      EXPECT_EQ(wave.GetData(), samples);
      EXPECT_TRUE(wave.GetError().empty());
      continue;
    }
    EXPECT_EQ(wave.GetFormat(), nullptr);
    EXPECT_TRUE(wave.GetData().empty());
    EXPECT_NE(wave.GetError().find(c.error), std::string::npos) << wave.GetError();
  }
}

// Pins the bytes exactly, then checks that the same recording passes the loader. The size after
// the RIFF tag is 50, which is 58 less the 8 bytes of tag and size, the rule Riff follows too.
TEST(EmptyRecording, IsTheFixed58ByteFileAndReadsAsMonoPcm) {
  const Bytes expected = {'R', 'I', 'F', 'F', 50, 0,   0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                          ' ', 18,  0,   0,   0,  1,   0,   1,   0,   68,  172, 0,   0,   136, 88,
                          1,   0,   2,   0,   16, 0,   0,   0,   'f', 'a', 'c', 't', 4,   0,   0,
                          0,   0,   0,   0,   0,  'd', 'a', 't', 'a', 0,   0,   0,   0};
  // Copied into Bytes so that the comparison does not depend on which container the function
  // returns.
  const auto& bytes = EmptyRecordingWav();
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);

  CTempDir dir;
  const std::string path = dir.Path("rec.wav");
  ASSERT_TRUE(WriteEmptyRecordingFile(path));
  EXPECT_FALSE(WriteEmptyRecordingFile(path)); // never replaces a file
  CWaveFile wave;
  // A data chunk of length zero is a valid, silent sound, whereas a file with no data chunk at all
  // is refused in the first test.
  ASSERT_TRUE(wave.Load(path));
  EXPECT_EQ(wave.GetFormat()->m_nSamplesPerSec, 44100u);
  EXPECT_EQ(wave.GetFormat()->m_nChannels, 1);
  EXPECT_TRUE(wave.GetData().empty());
}

TEST(MediaFileSize, LimitIsExclusiveAndTheMessageNamesFileAndMegabytes) {
  CTempDir dir;
  // 2097152 bytes: a file of exactly this size is refused and one a byte smaller passes. The
  // message divides it back to 2 MB.
  const std::int64_t limit = 2 * 1048576;
  WriteFile(dir.Path("big.wav"), Bytes(static_cast<std::size_t>(limit)));
  WriteFile(dir.Path("small.jpg"), Bytes(static_cast<std::size_t>(limit - 1)));

  // The third argument selects the message text; 38 below gives the audio wording.
  const CMediaSizeCheck small = CheckMediaFileSize(dir.Path("small.jpg"), limit, 41, "Image Import");
  EXPECT_TRUE(small.m_bAccepted);
  EXPECT_TRUE(small.m_strMessage.empty());

  const CMediaSizeCheck big = CheckMediaFileSize(dir.Path("big.wav"), limit, 38, "Audio Import");
  EXPECT_FALSE(big.m_bAccepted);
  // Too large is not a file error. That flag marks paths that cannot be measured, such as the
  // missing file and the folder at the end.
  EXPECT_FALSE(big.m_bFileError);
  EXPECT_EQ(big.m_strCaption, "Slidewright - Audio Import");
  // The message shows the bare file name, not the folder it lies in.
  EXPECT_EQ(big.m_strMessage,
            "Unable to import [big.wav].\nThe maximum audio file size limit is currently set to 2 "
            "MB.\n You can change this setting in the preferences section.");
  EXPECT_EQ(CheckMediaFileSize(dir.Path("big.wav"), limit, 42, "x").m_strMessage,
            CheckMediaFileSize(dir.Path("big.wav"), limit, 41, "x").m_strMessage);

  // An empty path is refused without any text, so callers cannot take an empty message to mean
  // accepted.
  const CMediaSizeCheck empty = CheckMediaFileSize("", limit, 38, "Audio Import");
  EXPECT_FALSE(empty.m_bAccepted);
  EXPECT_TRUE(empty.m_strMessage.empty());

  for (const std::string& path : {dir.Path("missing.wav"), dir.Path()}) {
    const CMediaSizeCheck missing = CheckMediaFileSize(path, limit, 38, "Audio Import");
    EXPECT_FALSE(missing.m_bAccepted) << path;
    EXPECT_TRUE(missing.m_bFileError) << path;
    EXPECT_FALSE(missing.m_strMessage.empty()) << path;
  }
}

TEST(MediaStrings, PlaceholdersTakeValuesVerbatim) {
  // The %d inside the first value must survive. If the result were scanned again, the 3 would land
  // in it instead of in the file name.
  EXPECT_EQ(FormatText("%sSound%d.wav", {"100%d", "3"}), "100%dSound3.wav");
  // Placeholders left over when the values run out stay in the text as written.
  EXPECT_EQ(FormatText("%i seconds, %s", {"90"}), "90 seconds, %s");
  EXPECT_EQ(FormatText("50%% of %s", {"it"}), "50% of it");
  // Number formats print the value as a number; what is no number goes in as it is.
  EXPECT_EQ(FormatText("between %.2f and %.2f.", {NumberText(0.1), "30"}), "between 0.10 and 30.00.");
  EXPECT_EQ(FormatText("%.2f %s", {NumberText(1536.0 / 1024), "KB"}), "1.50 KB");
  EXPECT_EQ(FormatText("%.2f", {NumberText(2.675)}), "2.67"); // the double below 2.675 rounds down
  EXPECT_EQ(FormatText("%g|%f|%.1e", {"0.5", "1", "12345"}), "0.5|1.000000|1.2e+04");
  // A value that is no number still uses up its placeholder, so the second one finds none left.
  EXPECT_EQ(FormatText("%.2f and %.2f", {"abc"}), "abc and %.2f");
  EXPECT_EQ(FormatText("%.f%.x", {"1"}), "%.f%.x");
  EXPECT_EQ(ResourceString(12345), "");
}

TEST(PathUtil, RoutinesSplitAtTheLastSlashOrBackslash) {
  struct Case {
    const char* path;
    const char* backslashed;
    const char* name;
    const char* noExtension;
    const char* mp3;
  };
  // A dot counts as the start of an extension only after the last separator, so "/a/b.c/song"
  // loses nothing, and "a.tar.gz" loses only ".gz". AddBackslash appends a forward slash unless
  // the path is empty or already ends in either separator.
  const Case cases[] = {
      {"", "", "", "", ".mp3"},
      {"/a/b.c/song.wav", "/a/b.c/song.wav/", "song.wav", "/a/b.c/song", "/a/b.c/song.mp3"},
      {"/a/b.c/song", "/a/b.c/song/", "song", "/a/b.c/song", "/a/b.c/song.mp3"},
      {"C:\\Music\\x.y\\Song.WAV", "C:\\Music\\x.y\\Song.WAV/", "Song.WAV", "C:\\Music\\x.y\\Song",
       "C:\\Music\\x.y\\Song.mp3"},
      {"dir\\sub/", "dir\\sub/", "", "dir\\sub/", "dir\\sub/.mp3"},
      {"folder\\", "folder\\", "", "folder\\", "folder\\.mp3"},
      {"a.tar.gz", "a.tar.gz/", "a.tar.gz", "a.tar", "a.tar.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AddBackslash(c.path), c.backslashed);
    EXPECT_EQ(FileNameOf(c.path), c.name);
    EXPECT_EQ(RemoveExtension(c.path), c.noExtension);
    // The new extension may come with or without its dot; both give the same path.
    EXPECT_EQ(ChangeExtension(c.path, "mp3"), c.mp3);
    EXPECT_EQ(ChangeExtension(c.path, ".mp3"), c.mp3);
    EXPECT_EQ(ShortPathOf(c.path), c.path);
  }

  struct ProjectCase {
    const char* folder;
    const char* name;
    const char* extension;
    const char* expected;
  };
  // Spaces around the extension are dropped, an extension already on the name is not doubled, and
  // a folder ending in either separator gets no second one. If any of the three parts is empty,
  // the result is empty.
  const ProjectCase projects[] = {
      {"/home/u", "Trip", ".sdw", "/home/u/Trip.sdw"},
      {"/home/u/", "Trip", "  .sdw ", "/home/u/Trip.sdw"},
      {"/home/u", "Trip.sdw", ".sdw", "/home/u/Trip.sdw"},
      {"C:\\Albums\\", "Trip", ".sdw", "C:\\Albums\\Trip.sdw"},
      {"", "Trip", ".sdw", ""},
      {"/home/u", "", ".sdw", ""},
      {"/home/u", "Trip", "", ""},
  };
  for (const ProjectCase& c : projects)
    EXPECT_EQ(MakeProjectPath(c.folder, c.name, c.extension), c.expected) << c.folder << " " << c.name;
}

TEST(PathUtil, FileExistsFindsFilesFoldersAndWildcardMatches) {
  CTempDir dir;
  // An empty file is enough, since existence does not depend on size.
  WriteFile(dir.Path("TripSound1.wav"), {});
  EXPECT_TRUE(FileExists(dir.Path("TripSound1.wav")));
  EXPECT_TRUE(FileExists(dir.Path()));
  EXPECT_TRUE(FileExists(dir.Path("Trip*.wav")));
  EXPECT_FALSE(FileExists(dir.Path("Other*.wav")));
  EXPECT_FALSE(FileExists(dir.Path("missing.wav")));
  EXPECT_FALSE(FileExists(""));
}

// The expected names are relative to n because the counter may already have moved on before this
// test.
TEST(RecordingName, CounterIsSharedByAllPrefixesAndSkipsExistingFiles) {
  CTempDir dir;
  const std::string first = ProposeRecordingPath(dir.Path(), "Trip");
  const std::string prefix = dir.Path() + "/Trip";
  ASSERT_TRUE(first.starts_with(prefix + "Sound")) << first;
  // The 5 skips the word "Sound"; stoi then stops at the dot of ".wav". Rebuilding the whole name
  // below catches padding or stray characters that stoi would pass over.
  const int n = std::stoi(first.substr(prefix.size() + 5));
  EXPECT_EQ(first, prefix + "Sound" + std::to_string(n) + ".wav");
  // The next number is taken by a file already there.
  WriteFile(dir.Path("TripSound" + std::to_string(n + 1) + ".wav"), {});
  // n + 1 is taken on disk, so n + 2 is proposed. The trailing slash on the folder must not double
  // in the result.
  EXPECT_EQ(ProposeRecordingPath(dir.Path() + "/", "Trip"),
            prefix + "Sound" + std::to_string(n + 2) + ".wav");
  // No HomeSound file exists, yet the number goes on to n + 3: a proposal uses up its number even
  // if no file is ever created, and a new prefix does not start again.
  EXPECT_EQ(ProposeRecordingPath(dir.Path(), "Home"), dir.Path("HomeSound" + std::to_string(n + 3) + ".wav"));
}

} // namespace
