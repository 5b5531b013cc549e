/*
 * Checks splitting a path into folder and file name, and comparing names without regard to ASCII
 * case.
 */
#include "model/ModelPath.h"

#include <gtest/gtest.h>

TEST(ModelPath, SplitsAtTheLastSlashOrBackslash) {
  // The folder keeps its separator, so folder and name joined give back the path.
  struct {
    const char* path;
    const char* folder;
    const char* name;
  } const cases[] = {
      {"/home/me/pic.jpg", "/home/me/", "pic.jpg"},
      {"C:\\Photos\\Trip\\pic.jpg", "C:\\Photos\\Trip\\", "pic.jpg"},
      {"C:\\Photos/mixed\\pic.jpg", "C:\\Photos/mixed\\", "pic.jpg"},
      {"pic.jpg", "", "pic.jpg"},
      {"folder/", "folder/", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(PathFileName(c.path), c.name) << c.path;
  }
}

TEST(ModelPath, EqualsNoCaseFoldsAsciiLettersOnly) {
  EXPECT_TRUE(EqualsNoCase("Beach.JPG", "beach.jpg"));
  EXPECT_TRUE(EqualsNoCase("", ""));
  EXPECT_FALSE(EqualsNoCase("beach.jpg", "beach.jpeg"));
  // Both pairs differ by 0x20, as 'A' and 'a' do (0x5B and 0x7B, then 0x84 and 0xA4), so folding
  // that bit blindly would fail.
  EXPECT_FALSE(EqualsNoCase("a[b", "a{b"));                   // '[' and '{' are not letters of one case pair
  EXPECT_FALSE(EqualsNoCase("\xC3\x84.jpg", "\xC3\xA4.jpg")); // beyond ASCII: exact
}
