/*
 * Checks how a colour transform read from a SWF record changes a single colour and a whole
 * picture. The suite's records go through FromSwf, and the one transform must give the same result
 * from both Apply overloads; a separate test settles when it counts as the identity.
 */
#include "render/ColourTransform.h"

#include "swf/SwfRecords.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// The flags decide what the terms mean: with both set, t1 multiplies and t2 adds; the first alone
// makes t1 the terms to add, the second alone makes t2 the multipliers.
CSwfColorTransform Record(bool f1, bool f2, std::array<int, 4> t1, std::array<int, 4> t2) {
  CSwfColorTransform r;
  r.m_bF1 = f1;
  r.m_bF2 = f2;
  for (int i = 0; i < 4; ++i) {
    r.m_nT1[i] = t1[static_cast<std::size_t>(i)];
    r.m_nT2[i] = t2[static_cast<std::size_t>(i)];
  }
  return r;
}

struct TransformCase {
  const char* what;
  CSwfColorTransform record;
  QColor in, out;
};

class ColourTransformCases : public ::testing::TestWithParam<TransformCase> {};

// Each channel is multiplied and added to as a player reads the record the writer wrote.
TEST_P(ColourTransformCases, TransformsColoursAndPictures) {
  const TransformCase& c = GetParam();
  const CColourTransform t = CColourTransform::FromSwf(c.record);
  EXPECT_EQ(t.Apply(c.in), c.out) << c.what;
  // Not premultiplied, so a translucent input (alpha 200) keeps its exact colour when filled in.
  QImage picture(2, 1, QImage::Format_ARGB32);
  picture.fill(c.in);
  const QImage made = t.Apply(picture);
  EXPECT_EQ(made.pixelColor(1, 0), c.out) << c.what;
}

// Multipliers count in 256ths and fractions are dropped: 200 * 255 / 256 = 199.2 gives 199. Sums
// stop at the limits: 200 * 256 / 256 + 100 = 300 becomes 255.
INSTANTIATE_TEST_SUITE_P(
    Records, ColourTransformCases,
    ::testing::Values(TransformCase{"no terms", Record(false, false, {9, 9, 9, 9}, {9, 9, 9, 9}),
                                    QColor(10, 20, 30, 255), QColor(10, 20, 30, 255)},
                      TransformCase{"a full fade: 254/256 of the alpha, 255/256 of each colour",
                                    CSwfColorTransform::ForAlphaPercent(100), QColor(200, 100, 0, 255),
                                    QColor(199, 99, 0, 253)},
                      TransformCase{"half faded", CSwfColorTransform::ForAlphaPercent(50),
                                    QColor(255, 255, 255, 255), QColor(254, 254, 254, 126)},
                      TransformCase{"multiply and add, held within 0..255",
                                    Record(true, true, {512, 128, 256, 256}, {0, -10, 100, 0}),
                                    QColor(200, 100, 200, 255), QColor(255, 40, 255, 255)},
                      TransformCase{"the first flag alone adds", Record(true, false, {10, 20, 30, 0}, {}),
                                    QColor(1, 2, 3, 200), QColor(11, 22, 33, 200)},
                      TransformCase{"the second flag alone multiplies",
                                    Record(false, true, {}, {128, 128, 128, 128}), QColor(100, 200, 50, 255),
                                    QColor(50, 100, 25, 127)}));

// A full fade is no identity: its multipliers are 254 and 255, just short of 256.
TEST(ColourTransform, IdentityOnlyWithoutTerms) {
  EXPECT_TRUE(CColourTransform::FromSwf(CSwfColorTransform{}).IsIdentity());
  EXPECT_FALSE(CColourTransform::FromSwf(CSwfColorTransform::ForAlphaPercent(100)).IsIdentity());
}

} // namespace
