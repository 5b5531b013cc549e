/*
 * Checks the bit-packed records that tags are built from: rectangles, matrices, colour transforms,
 * style arrays and shape records. Most are written on their own into a buffer and compared with
 * bytes worked out by hand, without a movie or a file. Matrices and fades are also taken from a
 * rectangle object, to check the arithmetic that turns its position, rotation, scale and alpha
 * into record values.
 */
#include "swf/SwfRecords.h"

#include "SwfTestUtil.h"
#include "swf/SwfBuffer.h"
#include "swf/SwfRectObject.h"
#include "swf/SwfShapeRecords.h"
#include "swf/SwfStyles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {
// Works for any record with a const Write into a CSwfBuffer. Flatten fills the last byte up with
// zero bits, so the expected bytes below include that padding.
template <typename Record> Bytes RecordBytes(const Record& record) {
  CSwfBuffer out;
  record.Write(out);
  return out.Flatten();
}
} // namespace

TEST(SwfRecords, RectTakesTheWidthOfItsLargestCoordinate) {
  // 2000 needs 11 bits and a sign, so all four fields take 12: 5 + 4 * 12 = 53 bits, or 7 bytes.
  // The order is left, right, top, bottom.
  EXPECT_THAT(RecordBytes(CSwfRect{0, 2000, 0, 1000}), ElementsAre(0x60, 0x00, 0x3E, 0x80, 0x00, 0x1F, 0x40));
  EXPECT_THAT(RecordBytes(CSwfRect{0, 0, 0, 0}), ElementsAre(0x08, 0x00));  // one bit per zero
  EXPECT_THAT(RecordBytes(CSwfRect{-1, 0, 0, 0}), ElementsAre(0x16, 0x00)); // -1 needs 2 bits: "11"
}

TEST(SwfRecords, MatrixForms) {
  // Identity writes a translation width of 0 and so ends after 7 bits, while the default matrix
  // below uses width 1 and needs 9.
  EXPECT_THAT(RecordBytes(CSwfMatrix::Identity()), ElementsAre(0x00));
  // No scale, no rotation, zero translation still takes one bit per value.
  EXPECT_THAT(RecordBytes(CSwfMatrix{}), ElementsAre(0x02, 0x00));

  CSwfRectObject moved(0, 0, 200, 100);
  moved.m_nX = 20;
  ASSERT_TRUE(moved.HasMatrix());
  const CSwfMatrix m = *moved.GetMatrix();
  EXPECT_EQ(m.m_nScaleX, 65536);
  EXPECT_EQ(m.m_nScaleY, 65536);
  EXPECT_TRUE(m.m_bHasRotate) << "the rotate part is always written";
  EXPECT_EQ(m.m_nRotateSkew0, 0);
  EXPECT_EQ(m.m_nRotateSkew1, 0);
  EXPECT_EQ(m.m_nTranslateX, 20);
  EXPECT_EQ(m.m_nTranslateY, 0);
  // Scale takes 1 + 5 + 2 * 18 bits, since 65536 needs 17 and a sign; rotation takes 1 + 5 + 2 * 1
  // and translation 5 + 2 * 6. That is 67 bits, or 9 bytes.
  EXPECT_THAT(RecordBytes(m), ElementsAre(0xC9, 0x00, 0x00, 0x40, 0x00, 0x21, 0x0C, 0xA0, 0x00));
}

TEST(SwfRecords, ShapeMatrixTurnsAndScalesAboutTheCentre) {
  struct Case {
    const char* name;
    // Rotation is in degrees and scale a factor, both as 16.16 fixed point: 0x5A0000 is 90
    // degrees, 0x8000 is one half.
    int rotation, scaleX, scaleY, x, y;
    int sx, sy, r0, r1, tx, ty;
  };
  // The translation makes up for turning and scaling about the origin. For "half size, moved" the
  // centre goes to 100 / 2 + 90 = 140 and 50 / 2 - 35 = -10, which is (100,50) shifted by
  // (40,-60).
  const Case cases[] = {
      // The box (0,0)-(200,100) turned a quarter: its centre (100,50) stays.
      {"quarter turn", 0x5A0000, 0x10000, 0x10000, 0, 0, 0, 0, 65536, -65536, 150, -50},
      {"half turn", 0xB40000, 0x10000, 0x10000, 0, 0, -65536, -65536, 0, 0, 200, 100},
      {"double size", 0, 0x20000, 0x20000, 0, 0, 131072, 131072, 0, 0, -100, -50},
      {"half size, moved", 0, 0x8000, 0x8000, 40, -60, 32768, 32768, 0, 0, 90, -35},
      {"default", 0, 0x10000, 0x10000, 0, 0, 65536, 65536, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CSwfRectObject box(0, 0, 200, 100);
    box.m_nRotation = c.rotation;
    box.m_nScaleX = c.scaleX;
    box.m_nScaleY = c.scaleY;
    box.m_nX = c.x;
    box.m_nY = c.y;
    const CSwfMatrix m = *box.GetMatrix();
    EXPECT_EQ(m.m_nScaleX, c.sx) << c.name;
    EXPECT_EQ(m.m_nScaleY, c.sy) << c.name;
    EXPECT_EQ(m.m_nRotateSkew0, c.r0) << c.name;
    EXPECT_EQ(m.m_nRotateSkew1, c.r1) << c.name;
    EXPECT_EQ(m.m_nTranslateX, c.tx) << c.name;
    EXPECT_EQ(m.m_nTranslateY, c.ty) << c.name;
  }
  CSwfRectObject still(0, 0, 200, 100);
  EXPECT_FALSE(still.HasMatrix());
  // The smallest step away from 1.0 is enough to need a matrix.
  still.m_nScaleY = 0x10001;
  EXPECT_TRUE(still.HasMatrix());
}

TEST(SwfRecords, FadeFallsOneShortAtExactProducts) {
  struct Case {
    int percent;
    int alpha;
  };
  // 100, 80 and 20 percent of 255 are exactly 255, 204 and 51, and each comes out one lower. 50
  // and 1 percent give 127.5 and 2.55, which are simply cut, and 0 stays 0.
  for (const Case& c : {Case{100, 254}, Case{80, 203}, Case{50, 127}, Case{20, 50}, Case{0, 0}, Case{1, 2}}) {
    CSwfRectObject box(0, 0, 10, 10);
    box.m_nAlpha = c.percent;
    const auto cx = box.GetColorTransform();
    ASSERT_TRUE(cx.has_value());
    EXPECT_EQ(cx->m_nT1[3], c.alpha) << c.percent << " %";
    EXPECT_EQ(cx->m_nT1[0], 255);
    EXPECT_EQ(cx->m_nT2[3], 0);
  }
  // Without a fade set there is no transform at all, which differs from a fade of 100 percent.
  CSwfRectObject opaque(0, 0, 10, 10);
  EXPECT_FALSE(opaque.GetColorTransform().has_value());
  opaque.m_nAlpha = 100;
  EXPECT_THAT(RecordBytes(*opaque.GetColorTransform()),
              ElementsAre(0xE5, 0xFE, 0xFF, 0x7F, 0xBF, 0x80, 0x00, 0x00, 0x00, 0x00)); // Nbits 9
  EXPECT_THAT(RecordBytes(CSwfColorTransform{}), ElementsAre(0x04));
}

TEST(SwfRecords, StyleArraysUseTheLongCountFrom255) {
  CSwfShapeStyles styles;
  styles.m_fills.assign(254, CSwfFillStyle::MakeSolid({1, 2, 3, 4}));
  EXPECT_THAT(Slice(RecordBytes(styles), 0, 6), ElementsAre(0xFE, 0x00, 1, 2, 3, 4));
  styles.m_fills.push_back(CSwfFillStyle::MakeSolid({1, 2, 3, 4}));
  // The first 0xFF announces a 16-bit count, here 0x00FF low byte first; the last zero is already
  // the type of the first fill.
  EXPECT_THAT(Slice(RecordBytes(styles), 0, 4), ElementsAre(0xFF, 0xFF, 0x00, 0x00));
  // Index 0 means no style, so indices run from 0 to 255 and fit in 8 bits.
  EXPECT_EQ(styles.FillBits(), 8);

  CSwfShapeStyles two;
  two.m_fills.push_back(CSwfFillStyle::MakeClippedBitmap(0xFFFF, CSwfMatrix::Scale(0xA0000, 0xA0000, 0, 0)));
  two.m_fills.push_back(CSwfFillStyle::MakeGradient(CSwfFillStyle::RadialGradient, CSwfMatrix::Identity(),
                                                    {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 128}}}));
  two.m_lines.push_back({40, {9, 8, 7, 6}});
  EXPECT_THAT(RecordBytes(two),
              ElementsAreArray(
                  Bytes{2,                                                          // fills
                        0x41, 0xFF, 0xFF, 0xD5, 0x40, 0x00, 0x0A, 0x00, 0x00, 0x04, // bitmap, scale 10.0
                        0x12, 0x00, 2,    0,    255,  0,    0,    255,  255,  0,    0, 255, 128, // radial
                        1,    40,   0,    9,    8,    7,    6,                                   // lines
                        0x21})); // 2 fill bits, 1 line bit
}

TEST(SwfRecords, ShapeRecordBits) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas capture nothing.
    void (*add)(CSwfShapeRecords&);
    Bytes bytes;
  };
  const Case cases[] = {
      {"zero-length line is vertical with 2-bit deltas",
       [](CSwfShapeRecords& r) { r.AddStraightEdge(0, 0); },
       {0xC1, 0x00}},
      {"general line", [](CSwfShapeRecords& r) { r.AddStraightEdge(3, -2); }, {0xC6, 0xF0}},
      {"horizontal line", [](CSwfShapeRecords& r) { r.AddStraightEdge(-2, 0); }, {0xC4, 0xC0}},
      {"curve", [](CSwfShapeRecords& r) { r.AddCurvedEdge(4, 0, -1, 2); }, {0x89, 0x03, 0xC8}},
      {"end", [](CSwfShapeRecords& r) { r.AddEnd(); }, {0x00}},
      {"style change with move",
       [](CSwfShapeRecords& r) {
         // Six flag bits, then a 5-bit width of 4 with 5 as 0101 and -3 as 1101, then one bit each
         // for fill and line: 21 bits.
         r.AddStyleChange({true, 5, -3, false, 0, true, 1, true, 1});
       },
       {0x34, 0x8B, 0xB8}},
  };
  for (const Case& c : cases) {
    // One bit each for fill and line indices.
    CSwfShapeRecords records(1, 1);
    c.add(records);
    records.Buffer().Align();
    EXPECT_EQ(records.Buffer().Flatten(), c.bytes) << c.name;
  }
  // Without line styles the line index takes no bits.
  CSwfShapeRecords noLines(1, 0);
  // The line flag stays set although no index follows: six flag bits and one fill bit fill 7 of
  // the 8 bits.
  noLines.AddStyleChange({false, 0, 0, false, 0, true, 1, true, 1});
  noLines.Buffer().Align();
  EXPECT_THAT(noLines.Buffer().Flatten(), ElementsAre(0x32));
}
