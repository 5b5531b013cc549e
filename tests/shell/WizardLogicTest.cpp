// The wizard's logic below its widgets: the decimal spin's arithmetic and text, and the
// buttons each step shows.
#include "wizard/DecimalSpin.h"
#include "wizard/WizardNavigation.h"

#include <gtest/gtest.h>
#include <string>

// Holds the decimal spin and the wizard's buttons to literal numbers and texts, mostly through
// tables of cases. A spin is first set up with SetRange, SetDecimals, SetTrim or SetFormat, and
// IntegerRange, Format, PositionOf and Stepped are then checked against those settings. The loops
// use EXPECT checks, which carry on after a failure, so a trace or message names the case that
// failed.
TEST(DecimalSpin, IntegerRangeIsTheTruncatedNumberOfStepsUpToALimit) {
  struct Case {
    double minimum, maximum, step;
    int integerRange;
  };
  // The expected count is the size of (maximum - minimum) / step without its sign: (0 - 10) / 1
  // gives 10 and 10 / -0.5 gives 20.
  const Case cases[] = {
      {0, 10, 0.25, 40},     {0, 1000, 0.01, 32767}, // 100000 steps are more than the spin can count
      {0.1, 20, 0.01, 1989}, // (20 - 0.1) / 0.01 is just below 1990 in double arithmetic
      {10, 0, 1, 10},        // a reversed range counts its steps too
      {0, 10, -0.5, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum) + " by " +
                 std::to_string(c.step));
    // A fresh spin for each case matters here: a range that was wrongly ignored would otherwise
    // leave the count of the case before.
    CDecimalSpin spin;
    spin.SetRange(c.minimum, c.maximum, c.step);
    EXPECT_EQ(spin.IntegerRange(), c.integerRange);
  }
  // A step of 0 keeps the integer range there was.
  CDecimalSpin spin;
  spin.SetRange(0, 10, 0.25);
  spin.SetRange(0, 5, 0);
  EXPECT_EQ(spin.IntegerRange(), 40);
}

TEST(DecimalSpin, WritesValuesByDecimalsTrimOrFormat) {
  struct Case {
    const char* what;
    int decimals;
    bool trim;
    const char* format;
    double value;
    const char* text;
  };
  // Decimals of -1 choose the automatic form. The value -0.25 is exact in binary and so a true tie
  // at one decimal, which goes to the even digit: "-0.2", not "-0.3".
  const Case cases[] = {
      {"automatic", -1, true, "", 4.25, "4.25"},
      {"automatic, a whole number", -1, true, "", 5.0, "5"},
      {"automatic, large", -1, true, "", 1.5e12, "1.5e+12"},
      {"two decimals, not trimmed", 2, false, "", 5.0, "5.00"},
      {"two decimals, trimmed to a whole number", 2, true, "", 5.0, "5"},
      {"two decimals, trimmed zeros only", 2, true, "", 4.5, "4.5"},
      {"trimming keeps the zeros of a whole number", 2, true, "", 100.0, "100"},
      {"two decimals, rounded", 2, false, "", 4.996, "5.00"},
      {"an exponent keeps its decimals", 2, false, "", 1.5e12, "1.50e+12"},
      {"an exponent trims the mantissa only", 2, true, "", 1.0e12, "1e+12"},
      {"a format replaces the rule", 2, true, "%.3f s", 2.5, "2.500 s"},
      {"negative", 1, true, "", -0.25, "-0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDecimalSpin spin;
    spin.SetDecimals(c.decimals);
    spin.SetTrim(c.trim);
    spin.SetFormat(c.format);
    EXPECT_EQ(spin.Format(c.value), c.text);
  }
}

TEST(DecimalSpin, PositionFollowsTheValueWithinTheRange) {
  CDecimalSpin spin;
  spin.SetRange(0, 10, 0.25);
  struct Case {
    double value;
    int position;
  };
  // Positions round to the nearest step, unlike the truncated integer range: 0.1 / 0.25 is 0.4 and
  // gives 0, 0.2 / 0.25 is 0.8 and gives 1. Values outside the range take the end position, 0 or
  // 40.
  const Case cases[] = {{-1, 0}, {0, 0}, {0.1, 0}, {0.2, 1}, {5, 20}, {9.99, 40}, {10, 40}, {11, 40}};
  for (const Case& c : cases)
    EXPECT_EQ(spin.PositionOf(c.value), c.position) << c.value;
  spin.SetRange(3, 3, 1);
  EXPECT_EQ(spin.PositionOf(3), 0) << "an empty range has one position";
}

TEST(DecimalSpin, ArrowsStepAndStopAtTheEndTheyMoveTowards) {
  CDecimalSpin spin;
  spin.SetRange(0, 5, 0.01);
  spin.SetDecimals(2);
  spin.SetTrim(false);
  struct Case {
    const char* what;
    double value;
    int delta;
    const char* shown;
  };
  // Only the end in the direction of travel limits a step. 4.995 plus three steps would be 5.025
  // and stops at 5.00, while 7.0 going down becomes 6.99 and is not pulled to the maximum of 5.
  const Case cases[] = {
      {"up from 4.99", 4.99, 1, "5.00"},
      {"up at the maximum", 5.0, 1, "5.00"},
      {"up past the maximum", 4.995, 3, "5.00"},
      {"down", 2.5, -1, "2.49"},
      {"down at the minimum", 0.0, -1, "0.00"},
      {"down from above the range comes back", 7.0, -1, "6.99"},
      {"up from below the range comes back", -2.0, 1, "-1.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing the text at two decimals keeps tiny binary errors in sums such as 4.99 + 0.01 out
    // of the result.
    EXPECT_EQ(spin.Format(spin.Stepped(c.value, c.delta)), c.shown);
  }
}

TEST(DecimalSpin, ReadsTheEditBoxAsANumber) {
  CDecimalSpin spin;
  EXPECT_DOUBLE_EQ(spin.Parse("4.75"), 4.75);
  EXPECT_DOUBLE_EQ(spin.Parse("  12"), 12.0);
  // Text without a leading number, empty or not, reads as 0 and is not reported as an error.
  EXPECT_DOUBLE_EQ(spin.Parse(""), 0.0);
  EXPECT_DOUBLE_EQ(spin.Parse("seconds"), 0.0);
  EXPECT_EQ(spin.DecimalPoint(), '.');
}

TEST(WizardNavigation, EachStepShowsItsButtons) {
  struct Case {
    EWizardStep step;
    bool backVisible, cancelVisible;
    const char* back;
    const char* next;
    int flags;
  };
  // The labels carry the numbers of the neighbouring steps: the second step goes back to 1 and on
  // to 3. The first step has no way back, so its back label is empty as well as hidden.
  const Case cases[] = {
      {EWizardStep::kSetup, false, false, "", "Step 2 >", kWizardNext},
      {EWizardStep::kScenes, true, true, "< Step 1", "Step 3 >", kWizardBack | kWizardNext},
      {EWizardStep::kPublish, true, true, "< Step 2", "Step 4 >", kWizardBack | kWizardNext},
      {EWizardStep::kDone, true, true, "< Step 3", "Finish", kWizardBack | kWizardFinish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    const CWizardButtons buttons = WizardButtonsFor(c.step);
    EXPECT_EQ(buttons.m_bBackVisible, c.backVisible);
    EXPECT_EQ(buttons.m_bCancelVisible, c.cancelVisible);
    EXPECT_EQ(buttons.m_strBack, c.back);
    EXPECT_EQ(buttons.m_strNext, c.next);
    EXPECT_EQ(buttons.m_nFlags, c.flags);
    EXPECT_FALSE(WizardStepHeading(c.step).empty());
  }
  // The table builds its flags from the same constants as the names it checks, so it would not
  // notice a changed value. These two lines fix the combined numbers themselves.
  EXPECT_EQ(kWizardBack | kWizardNext, 3);
  EXPECT_EQ(kWizardBack | kWizardFinish, 5);
}
