/*
 * Pins down the bytes that CSwfBuffer produces, from single bits up to whole tags. Bits and
 * integers share one cursor, so the tests write both aligned and in the middle of a byte, and call
 * Align before they look at the bytes of a bit run. Large payloads are only referenced until
 * Flatten or WriteTo puts them in place, so Length and Bytes().size() differ while such blocks are
 * pending.
 */
#include "swf/SwfBuffer.h"

#include "SwfTestUtil.h"

#include <climits>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(SwfBitCounting, BitLengthAndMaxAbs) {
  struct Case {
    unsigned value;
    int extra;
    int bits;
  };
  // The expected count is the value's bit length plus extra, held at 32: 8 needs 4 bits and one
  // more makes 5, while 0xFFFFFFFF stays at 32 with or without the extra bit.
  const Case cases[] = {{0, 0, 0},
                        {0, 1, 1},
                        {1, 0, 1},
                        {2, 0, 2},
                        {3, 1, 3},
                        {4, 0, 3},
                        {7, 0, 3},
                        {8, 1, 5},
                        {65536, 1, 18},
                        {0xFFFFFFFFu, 0, 32},
                        {0xFFFFFFFFu, 1, 32},
                        {0x80000000u, 1, 32}};
  for (const Case& c : cases)
    EXPECT_EQ(BitLength(c.value, c.extra), c.bits) << c.value << " + " << c.extra;

  EXPECT_EQ(MaxAbs(3, -7, 5, 0), 7u);
  EXPECT_EQ(MaxAbs(0, 0, 0, 0), 0u);
  // The absolute value of INT_MIN, 2147483648, does not fit an int, so it is compared as unsigned.
  EXPECT_EQ(MaxAbs(INT_MIN, 1, 2, 3), 0x80000000u);
}

TEST(SwfBuffer, BitsFillFromTheHighEndAndStraddleBytes) {
  CSwfBuffer a;
  a.WriteBits(-1, 3);
  a.Align();
  EXPECT_THAT(a.Bytes(), ElementsAre(0xE0));

  CSwfBuffer b;
  b.WriteBits(5, 3);
  EXPECT_EQ(b.Length(), 0u) << "a partly filled byte is not counted";
  b.Align();
  EXPECT_THAT(b.Bytes(), ElementsAre(0xA0));
  b.Align();
  EXPECT_EQ(b.Length(), 1u) << "aligning an aligned buffer adds nothing";

  CSwfBuffer c;
  c.WriteBits(1, 1);
  c.WriteBits(0x1FF, 9); // straddles into the second byte
  c.WriteBits(0, 0);
  // Ten set bits come before, so the value starts two bits into the second byte: 11 and then
  // 000100 make 0xC4. With 42 bits in all, Align fills up the sixth byte with zeros.
  c.WriteBits(0x12345678, 32);
  c.Align();
  EXPECT_THAT(c.Bytes(), ElementsAre(0xFF, 0xC4, 0x8D, 0x15, 0x9E, 0x00));
}

TEST(SwfBuffer, IntegersAreLittleEndianAndFollowTheBitCursor) {
  CSwfBuffer out;
  out.WriteUI8(0x1AB); // only the low byte
  out.WriteUI16(0xBEEF);
  out.WriteUI32(0x01020304);
  out.WriteString("Hi", true);
  out.WriteString("!", false);
  EXPECT_THAT(out.Bytes(),
              ElementsAreArray(Bytes{0xAB, 0xEF, 0xBE, 0x04, 0x03, 0x02, 0x01, 'H', 'i', 0, '!'}));

  CSwfBuffer shifted; // integers written while not aligned go through the bit cursor
  shifted.WriteBits(1, 4);
  // The low byte goes first behind the four bits 0001, so the digits run 1, CD, AB and a padding
  // 0.
  shifted.WriteUI16(0xABCD);
  shifted.Align();
  EXPECT_THAT(shifted.Bytes(), ElementsAre(0x1C, 0xDA, 0xB0));
}

TEST(SwfBuffer, TagHeaderSwitchesToTheLongFormAt63Bytes) {
  struct Case {
    std::size_t length;
    std::size_t header;
  };
  for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{62, 2}, Case{63, 6}, Case{64, 6}, Case{70000, 6}}) {
    CSwfBuffer body;
    for (std::size_t i = 0; i < c.length; ++i)
      body.WriteUI8(0x55);
    CSwfBuffer out;
    // The low six bits of the header's 16-bit word hold lengths up to 62; 63 there means that a
    // 32-bit length follows. 32 << 6 | 63 is 0x083F, stored as 3F 08.
    out.WriteTag(32, body.Length(), &body);
    ASSERT_EQ(out.Length(), c.header + c.length) << c.length;
    const Bytes& bytes = out.Bytes();
    if (c.header == 2) {
      EXPECT_EQ(bytes[0], (32 << 6 | c.length) & 0xFF);
      EXPECT_EQ(bytes[1], (32 << 6 | c.length) >> 8);
    } else {
      EXPECT_THAT(Slice(bytes, 0, 6), ElementsAre(0x3F, 0x08, c.length & 0xFF, (c.length >> 8) & 0xFF,
                                                  (c.length >> 16) & 0xFF, 0));
    }
  }

  CSwfBuffer frameAndEnd;
  frameAndEnd.WriteTag(1, 0, nullptr);
  frameAndEnd.WriteTag(0, 0, nullptr);
  EXPECT_THAT(frameAndEnd.Bytes(), ElementsAre(0x40, 0x00, 0x00, 0x00));
}

TEST(SwfBuffer, DeferredBlocksTravelByReferenceToTheFile) {
  const std::uint8_t payloadA[] = {0xA1, 0xA2, 0xA3};
  const std::uint8_t payloadB[] = {0xB1};

  CSwfBuffer inner;
  inner.WriteUI8(1);
  inner.AddDeferred(payloadA, sizeof payloadA);
  inner.WriteUI8(2);
  inner.AddDeferred(payloadB, sizeof payloadB);
  inner.AddDeferred(payloadA, 0);
  EXPECT_EQ(inner.Length(), 6u);

  CSwfBuffer outer;
  outer.WriteUI16(0x0807);
  outer.WriteTag(21, inner.Length(), &inner);
  EXPECT_TRUE(inner.DeferredBlocks().empty()) << "Append takes the blocks over";
  ASSERT_EQ(outer.DeferredBlocks().size(), 3u);
  EXPECT_EQ(outer.DeferredBlocks()[0].data, payloadA) << "the payload is referenced, not copied";
  // Positions count written bytes only, not earlier payloads: the two bytes of outer and the
  // two-byte tag header move the blocks from 1 and 2 to 5 and 6. The 4 payload bytes show in
  // Length alone.
  EXPECT_EQ(outer.DeferredBlocks()[0].position, 5u);
  EXPECT_EQ(outer.DeferredBlocks()[1].position, 6u);
  EXPECT_EQ(outer.Bytes().size(), 6u);
  EXPECT_EQ(outer.Length(), 10u);

  const Bytes expected = {0x07, 0x08, 0x46, 0x05, 0x01, 0xA1, 0xA2, 0xA3, 0x02, 0xB1};
  EXPECT_THAT(outer.Flatten(), ElementsAreArray(expected));

  CTempDir dir;
  const std::string path = dir.Path("out.bin");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(outer.WriteTo(file));
  // Closing flushes the stream, so the file is complete before it is read back.
  std::fclose(file);
  EXPECT_THAT(ReadFileBytes(path), ElementsAreArray(expected));
}

TEST(SwfBuffer, AppendIntoAPartlyFilledByteShiftsTheBytes) {
  CSwfBuffer other;
  other.WriteUI8(0xFF);
  CSwfBuffer out;
  out.WriteBits(0, 4);
  out.Append(other);
  out.Align();
  EXPECT_THAT(out.Bytes(), ElementsAre(0x0F, 0xF0));
}
