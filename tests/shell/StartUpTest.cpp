// What the program shows at start-up.
#include "shell/StartUp.h"

#include <gtest/gtest.h>

TEST(StartUp, TheQuickAlbumWizardOpensOnlyForANewAlbumWhenAllowedAndAsked) {
  const struct {
    const char* project;
    bool allowed; // no --no-wizard
    int setting;  // ShowWizard
    bool opens;
  } cases[] = {
      {"", true, 1, true},           {"", true, 2, true}, // any value but 0 asks for it
      {"", true, 0, false},          {"", false, 1, false}, {"/home/ann/Trip.sdw", true, 1, false},
      {"Trip.sdw", false, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OpensWizardAtStart(c.project, c.allowed, c.setting), c.opens)
        << "\"" << c.project << "\" allowed " << c.allowed << " setting " << c.setting;
}
