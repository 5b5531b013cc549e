/*
 * Checks the MP3 frame reader against byte strings built by hand instead of sample files.
 * AddFrame, Id3v2Tag and Id3v1Tag assemble the streams, with zeros as frame bodies so that a sync
 * pattern stands only where a test puts one. The tests go from reading one header, over searching
 * for one and measuring a leading tag, to ScanMp3Stream, whose first frame, frame count and sample
 * count are checked over whole streams.
 */
#include "swf/Mp3Frame.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<std::uint8_t>;

// Appends a frame: the four header bytes, then zeros up to the given whole length.
void AddFrame(Bytes& out, std::initializer_list<std::uint8_t> header, std::size_t length) {
  // length must not be below the header's size, or the unsigned subtraction would wrap. For 417
  // the four header bytes are followed by 413 zeros.
  out.insert(out.end(), header);
  out.resize(out.size() + (length - header.size()), 0);
}

// An ID3v2.3 tag of the given body, with the footer flag when asked; the body is copied as is.
Bytes Id3v2Tag(const Bytes& body, bool footer = false) {
  // The size is spread over four bytes of seven bits, high bits first, and leaves out the ten-byte
  // header and the footer: a body of 257 bytes gives 0, 0, 2, 1.
  const auto size = static_cast<std::uint32_t>(body.size());
  Bytes tag = {'I',
               'D',
               '3',
               3,
               0,
               static_cast<std::uint8_t>(footer ? 0x10 : 0),
               static_cast<std::uint8_t>((size >> 21) & 0x7F),
               static_cast<std::uint8_t>((size >> 14) & 0x7F),
               static_cast<std::uint8_t>((size >> 7) & 0x7F),
               static_cast<std::uint8_t>(size & 0x7F)};
  tag.insert(tag.end(), body.begin(), body.end());
  // The footer repeats the header's fields under a reversed mark. Its bytes are copied into the
  // list before insert runs, so the growth of tag does not disturb them.
  if (footer)
    tag.insert(tag.end(), {'3', 'D', 'I', 3, 0, 0x10, tag[6], tag[7], tag[8], tag[9]});
  return tag;
}

// An ID3v1 trailer whose title holds the given bytes.
Bytes Id3v1Tag(const Bytes& title) {
  Bytes tag = {'T', 'A', 'G'};
  tag.insert(tag.end(), title.begin(), title.end());
  // The trailer has a fixed length of 128 bytes; a title over 125 bytes would be cut here.
  tag.resize(128, 0);
  return tag;
}

// MPEG-1 frames take 144 * bit rate / sample rate bytes, rounded down: 144 * 128000 / 44100 =
// 417.96. MPEG-2 frames hold half the samples, hence 72 * 64000 / 24000 = 192.
const std::initializer_list<std::uint8_t> kMpeg1At44k128 = {0xFF, 0xFB, 0x90, 0x00};    // 417 bytes
const std::initializer_list<std::uint8_t> kMpeg2At24k64Mono = {0xFF, 0xF3, 0x84, 0xC0}; // 192 bytes
} // namespace

// b1 to b3 follow the fixed 0xFF. version is the raw two-bit field: 3 for MPEG-1, 2 for MPEG-2, 0
// for MPEG-2.5 and 1 reserved. A rate or length of 0 is expected where the header gives no usable
// one.
struct HeaderCase {
  const char* name;
  std::uint8_t b1, b2, b3;
  int version, bitRate, sampleRate, frameLength, samplesPerFrame;
  bool mono;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HeaderCase.
void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

class Mp3FrameHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Mp3FrameHeaderTest, FieldsRatesAndLength) {
  const HeaderCase& c = GetParam();
  const Bytes bytes = {0xFF, c.b1, c.b2, c.b3};
  CMp3FrameHeader header;
  ASSERT_TRUE(ReadMp3FrameHeader(bytes, 0, header));
  EXPECT_EQ(header.m_nVersion, c.version);
  EXPECT_EQ(header.BitRate(), c.bitRate);
  EXPECT_EQ(header.SampleRate(), c.sampleRate);
  EXPECT_EQ(header.FrameLength(), c.frameLength);
  EXPECT_EQ(header.SamplesPerFrame(), c.samplesPerFrame);
  EXPECT_EQ(header.IsMono(), c.mono);
}

// The second byte holds three sync bits and then the version; the third holds the bit rate index,
// the sample rate index and the padding bit. So 0xE3, 0xD6 is version 0 with indexes 13 and 1 and
// padding: 72 * 144000 / 12000 + 1 = 865. Mono needs both top bits of the last byte: 0xC0 is mono,
// 0x80 is not. The case names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Headers, Mp3FrameHeaderTest,
    ::testing::Values(HeaderCase{"Mpeg1At44k128", 0xFB, 0x90, 0x00, 3, 128000, 44100, 417, 1152, false},
                      HeaderCase{"Mpeg1At44k128Padded", 0xFB, 0x92, 0x40, 3, 128000, 44100, 418, 1152, false},
                      HeaderCase{"Mpeg1At48k320", 0xFB, 0xE4, 0x00, 3, 320000, 48000, 960, 1152, false},
                      HeaderCase{"Mpeg1At32k32Mono", 0xFB, 0x18, 0xC0, 3, 32000, 32000, 144, 1152, true},
                      HeaderCase{"LayerBitsAreNotRead", 0xFF, 0x90, 0x00, 3, 128000, 44100, 417, 1152, false},
                      HeaderCase{"Mpeg2At24k64", 0xF3, 0x84, 0xC0, 2, 64000, 24000, 192, 576, true},
                      HeaderCase{"Mpeg2At22k160RoundsDown", 0xF3, 0xE0, 0x00, 2, 160000, 22050, 522, 576,
                                 false},
                      HeaderCase{"Mpeg2At16k8", 0xF3, 0x18, 0x80, 2, 8000, 16000, 36, 576, false},
                      HeaderCase{"Mpeg25At8k8", 0xE3, 0x18, 0xC0, 0, 8000, 8000, 72, 576, true},
                      HeaderCase{"Mpeg25At12k144Padded", 0xE3, 0xD6, 0x00, 0, 144000, 12000, 865, 576, false},
                      HeaderCase{"FreeBitRate", 0xFB, 0x00, 0x00, 3, 0, 44100, 0, 1152, false},
                      HeaderCase{"BadBitRate", 0xFB, 0xF0, 0x00, 3, 0, 44100, 0, 1152, false},
                      HeaderCase{"BadSampleRate", 0xFB, 0x9C, 0x00, 3, 128000, 0, 0, 1152, false},
                      HeaderCase{"ReservedVersion", 0xEB, 0x90, 0x00, 1, 80000, 0, 0, 576, false}),
    [](const auto& param) { return std::string(param.param.name); });

// Sync is eleven set bits: 0xFF and the top three of the next byte, of which 0xDB has two. In tail
// a header fits at 1 but not at 2. Offset -2 plus 4 wraps around to 2, which a plain comparison of
// that sum with the size would let through.
TEST(Mp3FrameTest, HeaderNeedsSyncAndAllFourBytesInside) {
  CMp3FrameHeader header;
  EXPECT_FALSE(ReadMp3FrameHeader(Bytes{0xFF, 0xDB, 0x90, 0x00}, 0, header)) << "only two of three sync bits";
  EXPECT_FALSE(ReadMp3FrameHeader(Bytes{0xFE, 0xFB, 0x90, 0x00}, 0, header));
  EXPECT_FALSE(ReadMp3FrameHeader(Bytes{}, 0, header));
  EXPECT_FALSE(ReadMp3FrameHeader(Bytes{0xFF, 0xFB, 0x90}, 0, header));
  const Bytes tail = {0x00, 0xFF, 0xFB, 0x90, 0x00};
  EXPECT_TRUE(ReadMp3FrameHeader(tail, 1, header));
  EXPECT_FALSE(ReadMp3FrameHeader(tail, 2, header));
  EXPECT_FALSE(ReadMp3FrameHeader(tail, static_cast<std::size_t>(-2), header)) << "no wrap-around";

  // A sync pair in the last one to three bytes is no header; the search must not look at
  // the bytes that would follow it.
  for (const Bytes& data :
       {Bytes{0xFF}, Bytes{0xFF, 0xFB}, Bytes{0x00, 0xFF, 0xFB}, Bytes{0x00, 0x00, 0xFF, 0xFB, 0x90},
        Bytes{0x00, 0x00, 0x00, 0x00, 0xFF, 0xFB, 0x90}})
    EXPECT_EQ(FindMp3FrameHeader(data, 0, header), kMp3NoFrame) << data.size() << " bytes";
  EXPECT_EQ(FindMp3FrameHeader(tail, 0, header), 1u);
  EXPECT_EQ(FindMp3FrameHeader(tail, 2, header), kMp3NoFrame);
  EXPECT_EQ(FindMp3FrameHeader(tail, 100, header), kMp3NoFrame);
}

struct Id3Case {
  const char* name;
  Bytes start;
  std::size_t length;
};
void PrintTo(const Id3Case& c, std::ostream* os) {
  *os << c.name;
}

class Mp3Id3v2LengthTest : public ::testing::TestWithParam<Id3Case> {};

TEST_P(Mp3Id3v2LengthTest, TagLength) {
  EXPECT_EQ(Mp3Id3v2Length(GetParam().start), GetParam().length);
}

// The expected length is what the tag claims, header included, even beyond the given bytes: size
// bytes 2, 1 are 2 * 128 + 1 = 257, plus 10. A footer adds 10 more, and a cut header still counts
// as 10. A size byte with its high bit set, or version 0xFF, means no tag and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Tags, Mp3Id3v2LengthTest,
    ::testing::Values(Id3Case{"None", {0xFF, 0xFB, 0x90, 0x00, 0, 0, 0, 0, 0, 0}, 0}, Id3Case{"Empty", {}, 0},
                      Id3Case{"SizeTen", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10}, 20},
                      Id3Case{"SizeIsSevenBitsPerByte", {'I', 'D', '3', 4, 0, 0, 0, 0, 2, 1}, 10 + 257},
                      Id3Case{"Footer", {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 10}, 30},
                      Id3Case{"Largest", {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}, 10 + 0x0FFFFFFF},
                      Id3Case{"HeaderCutShort", {'I', 'D', '3', 3}, 10},
                      Id3Case{"SizeByteWithHighBit", {'I', 'D', '3', 3, 0, 0, 0, 0, 0x80, 0}, 0},
                      Id3Case{"VersionFF", {'I', 'D', '3', 0xFF, 0, 0, 0, 0, 0, 10}, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// The frames start at 4, 421, 838 and, after three stray bytes, 1258. The last has its padding bit
// set (0x92) and is one byte longer.
TEST(Mp3StreamTest, WalksFromFrameToFrameSkippingJunk) {
  Bytes data = {'j', 'u', 'n', 'k'};
  for (int i = 0; i < 3; ++i)
    AddFrame(data, kMpeg1At44k128, 417);
  data.insert(data.end(), {0x01, 0x02, 0x03}); // between frames
  AddFrame(data, {0xFF, 0xFB, 0x92, 0x00}, 418);
  data.insert(data.end(), {0x00, 0x00}); // after the last frame

  CMp3StreamInfo info;
  ASSERT_TRUE(ScanMp3Stream(data, info));
  EXPECT_EQ(info.m_nFirstFrame, 4u);
  EXPECT_EQ(info.m_firstHeader.SampleRate(), 44100);
  EXPECT_EQ(info.m_nFrameCount, 4u);
  EXPECT_EQ(info.m_nSampleCount, 4u * 1152);
}

TEST(Mp3StreamTest, FrameLengthDecidesWhereTheNextHeaderIsLookedFor) {
  // A frame whose body holds a sync pattern: the walk jumps over it.
  Bytes data;
  AddFrame(data, kMpeg2At24k64Mono, 192);
  // With the zero after them these three bytes form a whole MPEG-1 header. Going on by the frame's
  // 192 bytes skips it; a search byte by byte would take it for a frame.
  data[100] = 0xFF;
  data[101] = 0xFB;
  data[102] = 0x90;
  AddFrame(data, kMpeg2At24k64Mono, 192);
  CMp3StreamInfo info;
  ASSERT_TRUE(ScanMp3Stream(data, info));
  EXPECT_EQ(info.m_nFrameCount, 2u);
  EXPECT_EQ(info.m_nSampleCount, 2u * 576);
  EXPECT_TRUE(info.m_firstHeader.IsMono());
}

TEST(Mp3StreamTest, WalkEndsAtAFrameOfLengthZeroAndCountsACutLastFrame) {
  Bytes data;
  AddFrame(data, kMpeg1At44k128, 417);
  AddFrame(data, kMpeg1At44k128, 417);
  AddFrame(data, {0xFF, 0xFB, 0x00, 0x00}, 417); // free bit rate: no length to go by
  AddFrame(data, kMpeg1At44k128, 417);
  // The frame at 834 has length 0, so the walk stops there and the good one at 1251 is not
  // reached. The same info serves all three scans below, so each scan must start its counts
  // afresh.
  CMp3StreamInfo info;
  ASSERT_TRUE(ScanMp3Stream(data, info));
  EXPECT_EQ(info.m_nFrameCount, 2u);

  Bytes cut;
  AddFrame(cut, kMpeg1At44k128, 417);
  AddFrame(cut, kMpeg1At44k128, 100); // the file ends inside the second frame
  ASSERT_TRUE(ScanMp3Stream(cut, info));
  EXPECT_EQ(info.m_nFrameCount, 2u);

  Bytes first;
  AddFrame(first, {0xFF, 0xFB, 0x9C, 0x00}, 417); // sample rate index 3
  ASSERT_TRUE(ScanMp3Stream(first, info)) << "a header is found, its format is for the caller to judge";
  EXPECT_EQ(info.m_firstHeader.SampleRate(), 0);
  EXPECT_EQ(info.m_nSampleCount, 0u);
}

TEST(Mp3StreamTest, Id3v2TagIsSkippedWithWhatLooksLikeFramesInside) {
  // Text in a tag can hold sync patterns: an MPEG-2 "header" here would make the file look
  // like 24 kHz mono, and a UTF-16 byte order mark (0xFF 0xFE) is one too.
  const Bytes body = {'T', 'I', 'T', '2', 0, 0, 0, 9, 0, 0, 1, 0xFF, 0xFE, 'A', 0, 0xFF, 0xF3, 0x84, 0xC0, 0};
  for (bool footer : {false, true}) {
    Bytes data = Id3v2Tag(body, footer);
    // The body has 20 bytes, so the first frame is due at 30, or at 40 with the footer.
    const std::size_t tagLength = data.size();
    AddFrame(data, kMpeg1At44k128, 417);
    AddFrame(data, kMpeg1At44k128, 417);
    CMp3StreamInfo info;
    ASSERT_TRUE(ScanMp3Stream(data, info));
    EXPECT_EQ(info.m_nFirstFrame, tagLength) << "footer " << footer;
    EXPECT_EQ(info.m_firstHeader.SampleRate(), 44100);
    EXPECT_EQ(info.m_nSampleCount, 2u * 1152);
  }
}

TEST(Mp3StreamTest, Id3v1TrailerIsNotWalked) {
  Bytes data;
  AddFrame(data, kMpeg1At44k128, 417);
  // The title puts a complete header at 420, inside the 128 bytes after the only frame; walking on
  // would find it.
  const Bytes trailer = Id3v1Tag({0xFF, 0xFB, 0x90, 0x00, 'x'});
  data.insert(data.end(), trailer.begin(), trailer.end());
  CMp3StreamInfo info;
  ASSERT_TRUE(ScanMp3Stream(data, info));
  EXPECT_EQ(info.m_nFrameCount, 1u);

  ASSERT_FALSE(ScanMp3Stream(trailer, info)) << "a file that is only a trailer has no frames";
}

TEST(Mp3StreamTest, InputWithoutFramesIsRefused) {
  // The tag claims 10 + 127 = 137 bytes in 100 bytes of data, though a real header stands at 30.
  // Its refusal shows that the scan does not fall back to searching inside a tag that is too long.
  Bytes tagRunsPastEnd = Id3v2Tag(Bytes(20, 0));
  tagRunsPastEnd[9] = 0x7F; // says 127 bytes follow
  AddFrame(tagRunsPastEnd, kMpeg1At44k128, 417);
  tagRunsPastEnd.resize(100);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"one byte", {0xFF}},
      {"sync at the very end", {0x00, 0x00, 0xFF, 0xFB, 0x90}},
      {"garbage", Bytes(1000, 0x5A)},
      {"tag header cut short", {'I', 'D', '3', 3, 0, 0, 0}},
      {"tag size runs past the end", tagRunsPastEnd},
      {"largest tag size", {'I', 'D', '3', 4, 0, 0x10, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF, 0xFB, 0x90, 0x00}},
  };
  for (const auto& [name, data] : cases) {
    CMp3StreamInfo info;
    EXPECT_FALSE(ScanMp3Stream(data, info)) << name;
    EXPECT_EQ(info.m_nFrameCount, 0u) << name;
    EXPECT_EQ(info.m_nSampleCount, 0u) << name;
  }
}
