#include "platform/MulDiv.h"

#include "platform/Screen.h"
#include "platform/TextMeasure.h"

#include <climits>
#include <gtest/gtest.h>

TEST(MulDivTest, RoundsHalfAwayFromZeroWithAWideProduct) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {12, 96, 72, 16},
      {11, 96, 72, 15}, // 14.67
      {10, 96, 72, 13}, // 13.33
      {1, 1, 2, 1},     // halves go away from zero ...
      {3, 1, 2, 2},
      {-1, 1, 2, -1}, // ... on both sides
      {-3, 1, 2, -2},
      {5, 1, -2, -3},
      {-5, -1, 2, 3},
      {-5, 1, -2, 3},
      {1, 1, 3, 0},
      {2, 1, 3, 1},
      {-2, 1, 3, -1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // the product needs 62 bits
      {INT_MAX, 3, 2, -1},                  // too large for an int
      {INT_MIN, -1, 1, -1},                 // 2^31
      {INT_MIN, 1, 1, INT_MIN},             // still fits
      {7, 5, 0, -1},                        // no denominator
      {0, 0, 0, -1},
      {0, 5, -3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(ScreenTest, PointSizesBecomeTwipEmsAtTheScreenResolution) {
  EXPECT_EQ(GetScreenDpi(), 96);
  struct Case {
    int dpi, pointSize, em;
  };
  const Case cases[] = {
      {96, 12, 320}, {120, 12, 400}, {96, 10, 260}, // 13.33 pixels round to 13
      {96, 11, 300},                                // 14.67 round to 15
      {96, 0, 0},    {96, -12, 0},   {96, 1300, 0}, // beyond the largest em
      {0, 12, 320},                                 // a bad resolution means the default
  };
  for (const Case& c : cases) {
    SetScreenDpi(c.dpi);
    EXPECT_EQ(PointSizeToTwipEm(c.pointSize), c.em) << c.pointSize << " pt at " << c.dpi << " dpi";
  }
  SetScreenDpi(96);
}
