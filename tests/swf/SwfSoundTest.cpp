/*
 * Checks how MP3 data becomes sound tags. A sound object analyses its input when constructed and
 * either derives rate, channels and sample count from it or leaves a trace and falls back to an
 * empty definition. Placing it then writes a stream head, the definition and a start tag, later
 * placements only the start tag. Hand-made frames cover the formats and malformed input byte by
 * byte, a saved movie read by a separate parser covers whole files, and the last tests use files
 * from the lame encoder. CTraceLog catches the traces, so it has to exist before the sound is
 * constructed.
 */
#include "Process.h"
#include "SwfOracle.h"
#include "SwfTestUtil.h"
#include "TestBytes.h"
#include "swf/Mp3Frame.h"
#include "swf/SwfDiagnostics.h"
#include "swf/SwfMovie.h"
#include "swf/SwfSoundObject.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using SwfSoundTest = SwfTest;

namespace {
// Count frames, each the four header bytes then zeros up to length, behind an optional prefix.
Bytes Mp3Frames(std::initializer_list<std::uint8_t> header, std::size_t length, int count,
                Bytes prefix = {}) {
  Bytes out = std::move(prefix);
  for (int i = 0; i < count; ++i) {
    out.insert(out.end(), header);
    // Pads the frame with zeros to its full length. length must be at least the size of the
    // header, as the subtraction is unsigned.
    out.resize(out.size() + (length - header.size()), 0);
  }
  return out;
}

// Collects the writer's traces while alive.
class CTraceLog {
public:
  CTraceLog() {
    // The handler holds a pointer to this object, so the log must stay where it was built. The
    // handler that was installed before is kept for the destructor.
    m_previous =
        SetSwfDiagnosticHandler([this](ESwfDiagnostic kind, std::string_view, std::string_view text) {
          // Other kinds of diagnostic are dropped. The text arrives as a view and is copied into a
          // string, so it can be read after the call.
          if (kind == ESwfDiagnostic::Trace)
            m_traces.emplace_back(text);
        });
  }
  // Puts the earlier handler back before m_traces is destroyed, so no trace can reach a dead
  // object. Nested logs must end in reverse order, which scopes ensure.
  ~CTraceLog() { SetSwfDiagnosticHandler(std::move(m_previous)); }
  std::vector<std::string> m_traces;

private:
  SwfDiagnosticHandler m_previous;
};

// The tags a sound's first placement adds to an empty frame: SoundStreamHead, DefineSound,
// StartSound, as bytes.
struct CPlacedSound {
  Bytes m_streamHead, m_define, m_start;
};
// Places a sound that has not been placed before, since a second placement would add only a
// StartSound. In a new movie the sound gets id 1. The bytes are copied out because the movie and
// its tags end with this function.
CPlacedSound PlaceInFreshFrame(CSwfSoundObject& sound) {
  CSwfMovie movie;
  CSwfFrame* frame = movie.GetFrame(0);
  frame->Place(&sound);
  auto& tags = frame->Tags();
  EXPECT_EQ(tags.size(), 3u);
  // The fatal gtest assertions need a function returning void, so the count is tested again here
  // to keep the indexing below in range.
  if (tags.size() != 3)
    return {};
  return {TagBytes(*tags[0]), TagBytes(*tags[1]), TagBytes(*tags[2])};
}

// The sample rate the independent parser gives for a rate code.
int ParsedRate(int rateCode) {
  // Nominal rates in steps of two. A 24000 Hz sound with code 2 therefore reads back as 22000, not
  // as its real rate.
  const int rates[] = {5500, 11000, 22000, 44000};
  return rates[rateCode & 3];
}

// A DefineSound read back by the independent parser must match what the sound object wrote.
void ExpectParsedSound(const nlohmann::json& streamHead, const nlohmann::json& define,
                       const CSwfSoundObject& sound, std::size_t mp3Length) {
  // Expected values come from the sound's own format, so this checks that the two tags agree with
  // the object and with each other; the format itself is checked elsewhere against fixed numbers.
  const CSwfSoundFormat& format = sound.GetFormat();
  EXPECT_EQ(define["type"], "DefineSound");
  EXPECT_EQ(define["id"], sound.m_nId);
  // A sound that could not be analysed is written with format code 0, which the parser calls by
  // this name.
  EXPECT_EQ(define["format"], sound.IsAnalysed() ? "Mp3" : "UncompressedNativeEndian");
  EXPECT_EQ(define["soundRate"], ParsedRate(format.m_nRateCode));
  EXPECT_EQ(define["soundSize"], format.m_nSize ? 16 : 8);
  EXPECT_EQ(define["soundType"], format.m_nType ? "Stereo" : "Mono");
  EXPECT_EQ(define["sampleCount"], format.m_nSampleCount);
  // Two bytes stand between the definition's fields and the MP3 data. A refused sound has no data
  // at all, not even these two.
  EXPECT_EQ(define["data"]["byteLength"], sound.IsAnalysed() ? mp3Length + 2 : 0u);

  EXPECT_EQ(streamHead["type"], "SoundStreamHead");
  EXPECT_EQ(streamHead["playbackSoundRate"], ParsedRate(format.m_nRateCode));
  EXPECT_EQ(streamHead["playbackSoundSize"], format.m_nSize ? 16 : 8);
  EXPECT_EQ(streamHead["playbackSoundType"], format.m_nType ? "Stereo" : "Mono");
  EXPECT_EQ(streamHead["streamSoundType"], format.m_nType ? "Stereo" : "Mono");
  // The stream head has only 16 bits for the count, so larger ones lose their upper part: 115200
  // is 0x1C200 and reads back as 0xC200, or 49664.
  EXPECT_EQ(streamHead["streamSampleCount"], format.m_nSampleCount & 0xFFFF);
}

} // namespace

struct FormatCase {
  const char* name;
  Bytes mp3;
  // False when the input is refused; the rate code, sample rate and sample count are then 0 and
  // the sound counts as mono.
  bool analysed;
  int rateCode;
  bool stereo;
  int sampleRate;
  // Frames times samples per frame: 1152 for MPEG-1 and 576 for MPEG-2 and 2.5. Ten frames at 24
  // kHz give 5760.
  std::uint32_t sampleCount;
  // Format code, rate code, 16-bit flag and stereo flag, in 4, 2, 1 and 1 bits. MP3 at code 3 in
  // stereo is 2 * 16 + 3 * 4 + 2 + 1 = 0x2F.
  std::uint8_t formatByte;
  Bytes streamHead; // body
  // Null when the input must pass without a trace.
  const char* trace;
};
FormatCase Row(const char* name, Bytes mp3, bool analysed, int rateCode, bool stereo, int sampleRate,
               std::uint32_t sampleCount, std::uint8_t formatByte, Bytes streamHead, const char* trace) {
  return {name,       std::move(mp3),        analysed, rateCode, stereo, sampleRate, sampleCount,
          formatByte, std::move(streamHead), trace};
}
// gtest finds this function by the type of its argument and prints the name of a failing case;
// without it the output would be the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

// Joins the common fixture with the parameter, so the body below runs once for each row of
// kFormatCases.
class SwfSoundFormatTest : public SwfTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SwfSoundFormatTest, DefinitionAndStreamHeadFollowTheFirstFrame) {
  const FormatCase& c = GetParam();
  // Installed before the sound is built, because the analysis, and with it any trace, happens in
  // the constructor.
  CTraceLog log;
  auto input = std::make_unique<Bytes>(c.mp3);
  CSwfSoundObject sound(input->data(), input->size(), false, 0, 0, 0);
  input.reset(); // the sound keeps a copy of its own

  EXPECT_EQ(sound.IsAnalysed(), c.analysed);
  EXPECT_EQ(sound.GetRateCode(), c.rateCode);
  EXPECT_EQ(sound.IsStereo(), c.stereo);
  EXPECT_EQ(sound.GetSampleRate(), c.sampleRate);
  EXPECT_EQ(sound.GetSampleCount(), c.sampleCount);
  if (c.trace)
    EXPECT_THAT(log.m_traces, ElementsAre(c.trace));
  else
    EXPECT_THAT(log.m_traces, ElementsAre());

  const CPlacedSound placed = PlaceInFreshFrame(sound);
  // The header is 18 * 64 + 4 = 0x0484, low byte first, in front of the 4-byte body.
  EXPECT_THAT(placed.m_streamHead, ElementsAreArray(Concat({{0x84, 0x04}, c.streamHead})));
  // The fixed part of the definition: a 16-bit id, the format byte and a 32-bit sample count, low
  // byte first, 7 bytes in all. The second byte is 0 because the id is below 256.
  const Bytes defineHead = {static_cast<std::uint8_t>(sound.m_nId),
                            0,
                            c.formatByte,
                            static_cast<std::uint8_t>(c.sampleCount),
                            static_cast<std::uint8_t>(c.sampleCount >> 8),
                            static_cast<std::uint8_t>(c.sampleCount >> 16),
                            static_cast<std::uint8_t>(c.sampleCount >> 24)};
  if (c.analysed) {
    const std::size_t bodyLength = 7 + 2 + c.mp3.size();
    // Lengths up to 62 fit in the 2-byte header; 63 there announces a 32-bit length. One 48-byte
    // frame gives 7 + 2 + 48 = 57 and the short header B9 03. A hundred 417-byte frames give 41709
    // and the long one, BF 03 ED A2 00 00.
    const Bytes header = bodyLength < 63 ? Bytes{static_cast<std::uint8_t>(0x80 + bodyLength), 0x03}
                                         : Bytes{0xBF,
                                                 0x03,
                                                 static_cast<std::uint8_t>(bodyLength),
                                                 static_cast<std::uint8_t>(bodyLength >> 8),
                                                 static_cast<std::uint8_t>(bodyLength >> 16),
                                                 0};
    EXPECT_THAT(placed.m_define, ElementsAreArray(Concat({header, defineHead, {0, 0}, c.mp3})));
  } else {
    // A refused sound still gets a definition, with the 7 fixed bytes and nothing behind them.
    EXPECT_THAT(placed.m_define, ElementsAreArray(Concat({{0x87, 0x03}, defineHead})));
  }
}

// 44.1 kHz MPEG-1 at 128 kbit/s, stereo: 417-byte frames.
const std::initializer_list<std::uint8_t> kMpeg1At44k = {0xFF, 0xFB, 0x90, 0x00};

// Name, input, analysed, rate code, stereo, Hz, samples, DefineSound format byte,
// SoundStreamHead body, trace.
const FormatCase kFormatCases[] = {
    Row("Mpeg1At44kStereo", Mp3Frames(kMpeg1At44k, 417, 100), true, 3, true, 44100, 115200, 0x2F,
        {0x0F, 0x13, 0x00, 0xC2}, nullptr),
    Row("Mpeg1At44kMonoPaddedFrames", Mp3Frames({0xFF, 0xFB, 0x92, 0xC0}, 418, 3), true, 3, false, 44100,
        3456, 0x2E, {0x0E, 0x12, 0x80, 0x0D}, nullptr),
    Row("Mpeg2At24k", Mp3Frames({0xFF, 0xF3, 0x84, 0x00}, 192, 10), true, 2, true, 24000, 5760, 0x2B,
        {0x0B, 0x13, 0x80, 0x16}, nullptr),
    Row("Mpeg2At22kMono", Mp3Frames({0xFF, 0xF3, 0x40, 0xC0}, 104, 4), true, 2, false, 22050, 2304, 0x2A,
        {0x0A, 0x12, 0x00, 0x09}, nullptr),
    Row("Mpeg2At16k", Mp3Frames({0xFF, 0xF3, 0x18, 0x00}, 36, 2), true, 1, true, 16000, 1152, 0x27,
        {0x07, 0x13, 0x80, 0x04}, nullptr),
    Row("Mpeg25At12k", Mp3Frames({0xFF, 0xE3, 0x14, 0x00}, 48, 1), true, 1, true, 12000, 576, 0x27,
        {0x07, 0x13, 0x40, 0x02}, nullptr),
    Row("Mpeg25At11k", Mp3Frames({0xFF, 0xE3, 0x10, 0xC0}, 52, 1), true, 1, false, 11025, 576, 0x26,
        {0x06, 0x12, 0x40, 0x02}, nullptr),
    Row("Mpeg25At8k", Mp3Frames({0xFF, 0xE3, 0x18, 0x00}, 72, 2), true, 0, true, 8000, 1152, 0x23,
        {0x03, 0x13, 0x80, 0x04}, nullptr),
    Row("Mpeg1At48kRefused", Mp3Frames({0xFF, 0xFB, 0x94, 0x00}, 384, 5), false, 0, false, 0, 0, 0x00,
        {0x00, 0x12, 0x00, 0x00}, "Sample rate 48000 unsupported\n"),
    Row("Mpeg1At32kRefused", Mp3Frames({0xFF, 0xFB, 0x98, 0x00}, 576, 5), false, 0, false, 0, 0, 0x00,
        {0x00, 0x12, 0x00, 0x00}, "Sample rate 32000 unsupported\n")};

// gtest allows only letters, digits and underscores in these names and wants no repeats, which the
// names in the table have to respect.
INSTANTIATE_TEST_SUITE_P(Formats, SwfSoundFormatTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SwfSoundTest, EveryFormatReadsBackAsWritten) {
  CSwfMovie movie;
  std::vector<std::unique_ptr<CSwfSoundObject>> sounds;
  for (const FormatCase& c : kFormatCases) {
    sounds.push_back(std::make_unique<CSwfSoundObject>(c.mp3.data(), c.mp3.size(), false, 0, 0, 0));
    // All sounds share the first frame, so the movie holds their tags in groups of three, in the
    // order of the table.
    movie.GetFrame(0)->Place(sounds.back().get());
  }
  SaveMovie(movie);
  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  ASSERT_TRUE(parsed.is_object());
  const auto& tags = parsed["tags"];
  // Three tags for each sound and one ShowFrame for the only frame: 31 for the ten rows.
  ASSERT_EQ(tags.size(), 3 * sounds.size() + 1);
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    SCOPED_TRACE(kFormatCases[i].name);
    ExpectParsedSound(tags[3 * i], tags[3 * i + 1], *sounds[i], kFormatCases[i].mp3.size());
    EXPECT_EQ(tags[3 * i + 2]["type"], "StartSound");
    EXPECT_EQ(tags[3 * i + 2]["soundId"], sounds[i]->m_nId);
  }
}

TEST_F(SwfSoundTest, UnusableInputGivesAnEmptyDefinitionAndNeverReadsOutside) {
  // Each input sits in a buffer of exactly its size, so that any read past it is caught
  // under the address sanitizer.
  Bytes tagPastEnd = Mp3Frames(kMpeg1At44k, 417, 2, {'I', 'D', '3', 4, 0, 0, 0, 0, 0x7F, 0x7F});
  // Cuts 844 bytes to 500. A complete frame is still there from offset 10 to 427, so a scan that
  // ignored the bad tag size would find it and accept the input.
  tagPastEnd.resize(500); // the tag says 16383 bytes; the frames inside it do not count
  const struct {
    const char* name;
    Bytes mp3;
    // Two kinds of refusal: no frame header was found, or one was found whose sample rate cannot
    // be used. The run of 0xFF belongs to the second kind, since it looks like frame sync but has
    // the reserved rate index 3.
    const char* trace;
  } cases[] = {
      {"empty", {}, "Not an MP3 format file\n"},
      {"one byte", {0xFF}, "Not an MP3 format file\n"},
      {"two bytes", {0xFF, 0xFB}, "Not an MP3 format file\n"},
      {"three bytes", {0xFF, 0xFB, 0x90}, "Not an MP3 format file\n"},
      {"header cut at the end", {0x00, 0x11, 0x22, 0xFF, 0xFB, 0x90}, "Not an MP3 format file\n"},
      {"garbage", Bytes(3000, 0x7E), "Not an MP3 format file\n"},
      {"only 0xFF", Bytes(64, 0xFF), "Sample rate 0 unsupported\n"},
      {"sample-rate index 3", Mp3Frames({0xFF, 0xFB, 0x9C, 0x00}, 417, 3), "Sample rate 0 unsupported\n"},
      {"reserved version", Mp3Frames({0xFF, 0xEB, 0x90, 0x00}, 417, 3), "Sample rate 0 unsupported\n"},
      {"tag size past the end", tagPastEnd, "Not an MP3 format file\n"},
      {"largest tag size",
       {'I', 'D', '3', 4, 0, 0x10, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF, 0xFB, 0x90, 0x00},
       "Not an MP3 format file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTraceLog log;
    const auto exact = std::make_unique<std::uint8_t[]>(c.mp3.size());
    std::copy(c.mp3.begin(), c.mp3.end(), exact.get());
    // The empty case passes a null pointer with length 0, so the constructor must not touch the
    // pointer then.
    CSwfSoundObject sound(c.mp3.empty() ? nullptr : exact.get(), c.mp3.size(), false, 0, 0, 0);
    EXPECT_FALSE(sound.IsAnalysed());
    EXPECT_EQ(sound.GetRateCode(), 0);
    EXPECT_FALSE(sound.IsStereo());
    EXPECT_EQ(sound.GetSampleRate(), 0);
    EXPECT_EQ(sound.GetSampleCount(), 0u);
    EXPECT_THAT(log.m_traces, ElementsAre(c.trace));
    // A refused sound can still be placed like any other, and a frame gets its three tags.
    const CPlacedSound placed = PlaceInFreshFrame(sound);
    EXPECT_THAT(placed.m_define, ElementsAre(0x87, 0x03, sound.m_nId, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(placed.m_streamHead, ElementsAre(0x84, 0x04, 0x00, 0x12, 0x00, 0x00));
  }
}

TEST_F(SwfSoundTest, InputTooLongForTheTagLengthIsRefusedBeforeAnyByteIsRead) {
  // The length is a lie the analysis must reject before it touches the bytes: the tag's
  // 32-bit length could not hold the sound.
  CTraceLog log;
  const std::uint8_t oneByte = 0xFF;
  // With the two bytes that a definition puts before the MP3 data, this claimed length comes to
  // one more than kMaxDataLength. The pointer leads to a single byte, so reading on would leave
  // the variable.
  CSwfSoundObject sound(&oneByte, CSwfDefineSoundTag::kMaxDataLength - 1, false, 0, 0, 0);
  EXPECT_FALSE(sound.IsAnalysed());
  EXPECT_THAT(log.m_traces, ElementsAre("Sound file too large\n"));
}

TEST_F(SwfSoundTest, DefinedInTheFirstFrameAndStartedInEvery) {
  const Bytes mp3 = Mp3Frames(kMpeg1At44k, 417, 10);
  CSwfSoundObject first(mp3.data(), mp3.size(), true, 0, 44100, 88200);
  CSwfSoundObject second(mp3.data(), mp3.size(), false, 0, 0, 0);
  first.m_nDepth = 3;
  first.m_bDefineOnly = true; // no effect on a sound

  CSwfMovie movie;
  // The order of these two calls sets the ids, not the order in which the sounds were built.
  movie.GetFrame(0)->Place(&second);
  movie.GetFrame(0)->Place(&first);
  // Creates frames 1 to 40 on the way. The sound is already defined, so only a StartSound goes
  // into frame 40.
  movie.GetFrame(40)->Place(&first);
  movie.GetFrame(41)->Remove(&first);
  EXPECT_FALSE(first.HasMatrix());
  EXPECT_EQ(second.m_nId, 1) << "ids follow the order of definition";
  EXPECT_EQ(first.m_nId, 2);
  SaveMovie(movie);

  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  ASSERT_TRUE(parsed.is_object());
  std::vector<std::string> expected = {"SoundStreamHead", "DefineSound", "StartSound",
                                       "SoundStreamHead", "DefineSound", "StartSound"};
  // The first of these closes frame 0 with its six tags and the other 39 close the empty frames 1
  // to 39. Frame 40 then starts the sound again, and frame 41 removes it.
  expected.insert(expected.end(), 40, "ShowFrame");
  expected.insert(expected.end(), {"StartSound", "ShowFrame", "RemoveObject", "ShowFrame"});
  ASSERT_THAT(TagTypes(parsed), ElementsAreArray(expected));
  const auto& tags = parsed["tags"];
  ExpectParsedSound(tags[0], tags[1], second, mp3.size());
  ExpectParsedSound(tags[3], tags[4], first, mp3.size());
  EXPECT_EQ(tags[2]["soundId"], 1);
  EXPECT_EQ(tags[5]["soundId"], 2);
  EXPECT_EQ(tags[5]["soundInfo"], (nlohmann::json{{"syncNoMultiple", false},
                                                  {"syncStop", false},
                                                  {"inPoint", 44100},
                                                  {"outPoint", 88200},
                                                  {"loopCount", 65535}}));
  // Skips the six tags of frame 0 and the 40 ShowFrame tags.
  const auto& later = tags[6 + 40];
  EXPECT_EQ(later["soundId"], 2);
  // A later start repeats the loop and both points in full.
  EXPECT_EQ(later["soundInfo"], tags[5]["soundInfo"]);
  const auto& removal = tags[6 + 42];
  // StartSound carries no depth, but the removal of a sound does write the one set on it.
  EXPECT_EQ(removal["depth"], 3);
}

TEST_F(SwfSoundTest, StartSoundCarriesSyncLoopAndPoints) {
  const Bytes mp3 = Mp3Frames(kMpeg1At44k, 417, 1);
  const struct {
    const char* name;
    bool loop;
    int sync;
    // A point of 0 means not set: its flag stays clear and its four bytes are left out.
    std::uint32_t in, out;
    // The first byte has the sync mode in its upper four bits, then 0x04 for loops, 0x02 for an
    // out point and 0x01 for an in point. With sync 1 and all three set it is 0x17. The points
    // follow, in before out, and the loop count last. A sync of 0x12 keeps only its low four bits,
    // 2, and gives 0x20.
    Bytes info;
  } cases[] = {
      {"plain", false, 0, 0, 0, {0x00}},
      {"loop", true, 0, 0, 0, {0x04, 0xFF, 0xFF}},
      {"in point", false, 0, 0x01020304, 0, {0x01, 0x04, 0x03, 0x02, 0x01}},
      {"out point", false, 0, 0, 1000, {0x02, 0xE8, 0x03, 0x00, 0x00}},
      {"all", true, 1, 7, 9, {0x17, 7, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF}},
      {"stop", false, 2, 0, 0, {0x20}},
      {"sync above four bits is cut", false, 0x12, 0, 0, {0x20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSwfSoundObject sound(mp3.data(), mp3.size(), c.loop, c.sync, c.in, c.out);
    const Bytes start = PlaceInFreshFrame(sound).m_start;
    // The body is the 2-byte id and the info, at most 13 bytes here, so the short header always
    // fits: 15 * 64 + length. The id is 1, as the movie is new.
    EXPECT_THAT(start,
                ElementsAreArray(Concat(
                    {{static_cast<std::uint8_t>(0xC0 + 2 + c.info.size()), 0x03, 0x01, 0x00}, c.info})));
  }

  CSwfSoundObject stop(mp3.data(), mp3.size(), false, 2, 0, 0);
  CSwfMovie movie;
  movie.GetFrame(0)->Place(&stop);
  SaveMovie(movie);
  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  ASSERT_TRUE(parsed.is_object());
  // The parser leaves out points and loop count when their flags are clear, so the object must
  // have exactly these two members.
  EXPECT_EQ(parsed["tags"][2]["soundInfo"], (nlohmann::json{{"syncNoMultiple", false}, {"syncStop", true}}));
}

// Files made by the encoder from a half-second 440 Hz tone.
class SwfSoundFileTest : public SwfTest {
protected:
  // Writes a 16-bit PCM WAV file of the tone.
  std::string WriteTone(int sampleRate, int channels) {
    const std::string path = PathOf("tone.wav");
    // Half a second of sample frames, one frame holding one sample per channel.
    const int frames = sampleRate / 2;
    const auto dataLength = static_cast<std::uint32_t>(frames * channels * 2);
    std::ofstream out(path, std::ios::binary);
    // Writes byte by byte, lowest first, as WAV wants it, so the byte order of the machine does
    // not matter.
    auto u32 = [&](std::uint32_t v) {
      for (int shift = 0; shift < 32; shift += 8)
        out.put(static_cast<char>((v >> shift) & 0xFF));
    };
    auto u16 = [&](unsigned v) {
      out.put(static_cast<char>(v & 0xFF));
      out.put(static_cast<char>((v >> 8) & 0xFF));
    };
    out.write("RIFF", 4);
    // This length leaves out the first 8 bytes of the file: a 44-byte header less 8 is 36.
    u32(36 + dataLength);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(static_cast<unsigned>(channels));
    u32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, followed by the bytes of one sample frame; both follow from 2 bytes per
    // sample.
    u32(static_cast<std::uint32_t>(sampleRate * channels * 2));
    u16(static_cast<unsigned>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataLength);
    for (int i = 0; i < frames; ++i) {
      // A peak of 8000 stays well inside the 16-bit range.
      const auto sample =
          static_cast<int>(std::lround(8000.0 * std::sin(2 * 3.14159265358979 * 440 * i / sampleRate)));
      // Each channel gets the same sample, so a stereo file holds the tone twice.
      for (int ch = 0; ch < channels; ++ch)
        u16(static_cast<unsigned>(sample) & 0xFFFF);
    }
    // The stream closes as the function ends, so the file is complete before the caller hands it
    // to the encoder.
    return path;
  }

  Bytes Encode(const std::string& wav, const std::string& name, std::vector<std::string> options) {
    std::vector<std::string> argv = {"lame", "--quiet", "-b", "128"};
    // The caller's options come after the defaults: the mono test passes a second -b with 64 and
    // relies on the frame size of that bit rate.
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(wav);
    argv.push_back(PathOf(name));
    const CProcessResult run = RunProcess(argv);
    // Reports what the encoder said but goes on; the callers check that the result has a usable
    // length.
    EXPECT_EQ(run.m_nExit, 0) << "lame: " << run.m_strErr;
    return ReadFileBytes(PathOf(name));
  }
};

TEST_F(SwfSoundFileTest, TaggedFilesCountTheSamplesOfTheirFrames) {
  const std::string wav = WriteTone(44100, 2);
  const Bytes plain = Encode(wav, "plain.mp3", {});
  const Bytes both = Encode(wav, "tagged.mp3", {"--tt", "Title", "--ta", "Artist", "--add-id3v2"});
  ASSERT_FALSE(plain.empty());

  // The untagged file is nothing but 128 kbit/s frames of 417 or 418 bytes (the first one
  // holds the encoder's own information and is a frame too); exactly one frame count fits
  // its length.
  const std::size_t frames = plain.size() / 417;
  // A count n is possible if the size lies between 417 * n and 418 * n. The division by 418,
  // rounded up, gives the smallest such n and the one by 417 the largest. For 20 frames the size
  // is 8340 to 8360, and both ends give 20.
  ASSERT_EQ((plain.size() + 417) / 418, frames) << "the length allows more than one frame count";

  // The tagged file is the same frames between an ID3v2 tag and a 128-byte ID3v1 tag. Text
  // in the leading tag holds byte pairs that look like frame sync, and the trailing tag ends
  // with a 0xFF (no genre), so a careless scan finds frames in both.
  ASSERT_GT(both.size(), plain.size() + 128);
  // What is left after the frames and the trailing tag must be the leading tag. The comparison
  // below proves it, by finding the plain file's bytes exactly there.
  const std::size_t id3v2Length = both.size() - plain.size() - 128;
  ASSERT_TRUE(
      std::equal(plain.begin(), plain.end(), both.begin() + static_cast<std::ptrdiff_t>(id3v2Length)));
  ASSERT_THAT(Slice(both, both.size() - 128, 3), ElementsAre('T', 'A', 'G'));
  ASSERT_EQ(both.back(), 0xFF);
  bool syncInTag = false;
  // Frame sync is eleven set bits: a 0xFF and the top three bits of the next byte. i + 1 keeps
  // both bytes inside the tag.
  for (std::size_t i = 0; i + 1 < id3v2Length; ++i)
    syncInTag = syncInTag || (both[i] == 0xFF && (both[i + 1] & 0xE0) == 0xE0);
  ASSERT_TRUE(syncInTag) << "the fixture no longer shows a false frame header in the tag";

  CSwfSoundObject untagged(plain.data(), plain.size(), false, 0, 0, 0);
  CSwfSoundObject tagged(both.data(), both.size(), false, 0, 0, 0);
  // Both must give the same answers, since tags add no frames and no samples.
  for (const CSwfSoundObject* sound : {&untagged, &tagged}) {
    EXPECT_TRUE(sound->IsAnalysed());
    EXPECT_EQ(sound->GetRateCode(), 3);
    EXPECT_TRUE(sound->IsStereo());
    EXPECT_EQ(sound->GetSampleRate(), 44100);
    EXPECT_EQ(sound->GetSampleCount(), frames * 1152);
  }
  CMp3StreamInfo info;
  ASSERT_TRUE(ScanMp3Stream(both, info));
  // The scan has to step over the leading tag by its size, not stop at the first sync pattern,
  // which was just shown to lie inside the tag.
  EXPECT_EQ(info.m_nFirstFrame, id3v2Length);
  EXPECT_EQ(info.m_nFrameCount, frames);

  // The movie carries the whole tagged file behind two zero bytes.
  CSwfMovie movie;
  movie.GetFrame(0)->Place(&tagged);
  const Bytes swf = SaveMovie(movie);
  const auto parsed = ParseMovieIndependently(PathOf("movie.swf"));
  ASSERT_TRUE(parsed.is_object());
  ExpectParsedSound(parsed["tags"][0], parsed["tags"][1], tagged, both.size());
  // From the start of the tag, 6 bytes of long header and 7 of id, format and sample count lead to
  // the data.
  const std::size_t dataAt = parsed["tags"][1]["offset"].get<std::size_t>() + 6 + 7;
  EXPECT_THAT(Slice(swf, dataAt, 2), ElementsAre(0, 0));
  // Compared as a bool, so a failure does not print the whole file.
  EXPECT_TRUE(Slice(swf, dataAt + 2, both.size()) == both) << "the sound data is the file as it was";
}

TEST_F(SwfSoundFileTest, MonoFileAt24kHz) {
  // At 64 kbit/s and 24 kHz every frame is 192 bytes, so the frame count is the length over 192.
  const Bytes mp3 = Encode(WriteTone(24000, 1), "mono.mp3", {"-b", "64", "--tt", "Title", "--id3v1-only"});
  ASSERT_GT(mp3.size(), 128u);
  const std::size_t audio = mp3.size() - 128; // ID3v1 trailer
  // A remainder would mean that something other than whole frames and the trailer is in the file,
  // and the count below would not hold.
  ASSERT_EQ(audio % 192, 0u);
  CSwfSoundObject sound(mp3.data(), mp3.size(), false, 0, 0, 0);
  EXPECT_EQ(sound.GetRateCode(), 2);
  EXPECT_FALSE(sound.IsStereo());
  EXPECT_EQ(sound.GetSampleRate(), 24000);
  // The division comes first and gives whole frames; each holds 576 samples at this rate.
  EXPECT_EQ(sound.GetSampleCount(), audio / 192 * 576);
}
