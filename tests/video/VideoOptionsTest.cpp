/*
 * Checks, table by table, how text and numbers from a user become video options: the container
 * from a path, the size and quality from words, and the verdict on a complete set of options.
 * These are plain function calls that encode nothing, so the paths need not exist. Rows that must
 * fail also pin down the error text or the values left in the outputs.
 */
#include "video/VideoOptions.h"

#include <gtest/gtest.h>

namespace {

// Only the last extension counts and its letter case does not: clip.mp4.tmp is no video, and
// neither is a bare mp4 without a dot.
TEST(VideoOptions, KindOfFileComesFromTheExtension) {
  const struct {
    const char* path;
    EVideoContainer container;
  } cases[] = {
      {"/tmp/a.mp4", EVideoContainer::kMp4}, {"clip.MP4", EVideoContainer::kMp4},
      {"clip.webm", EVideoContainer::kWebm}, {"clip.WebM", EVideoContainer::kWebm},
      {"clip.avi", EVideoContainer::kNone},  {"clip.mp4.tmp", EVideoContainer::kNone},
      {"mp4", EVideoContainer::kNone},       {"", EVideoContainer::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VideoContainerOf(c.path), c.container) << c.path;
}

// Every unusable row breaks a single rule, so the expected message does not depend on the order of
// the checks. The sizes 0, -2 and 16384 are even, for instance, and can only fail on the range.
TEST(VideoOptions, ChecksSayWhatIsWrong) {
  const struct {
    const char* path;
    int width;
    int height;
    int fps;
    const char* error; // "" when usable
  } cases[] = {
      {"a.mp4", 1280, 720, 30, ""},
      {"a.webm", 3840, 2160, 60, ""},
      {"a.mp4", 2, 2, 25, ""},
      {"a.mov", 1280, 720, 30, ".mp4 or a .webm"},
      {"a.mp4", 1281, 720, 30, "must be even"},
      {"a.mp4", 1280, 719, 30, "must be even"},
      {"a.mp4", 0, 720, 30, "between 2 and"},
      {"a.mp4", 1280, -2, 30, "between 2 and"},
      {"a.mp4", 16384, 720, 30, "between 2 and"},
      {"a.mp4", 1280, 720, 24, "25, 30 or 60"},
      {"a.mp4", 1280, 720, 0, "25, 30 or 60"},
  };
  for (const auto& c : cases) {
    CVideoOptions options;
    options.m_nWidth = c.width;
    options.m_nHeight = c.height;
    options.m_nFrameRate = c.fps;
    std::string error;
    const bool usable = CheckVideoOptions(c.path, options, error);
    // An empty error text marks a usable row, so its first character is already the terminator.
    EXPECT_EQ(usable, *c.error == '\0') << c.path << " " << c.width << "x" << c.height << "@" << c.fps;
    // An empty text is found in every string, so for usable rows the verdict above is the real
    // check.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Parsing does not judge the size: 641x361 is read as it stands, though CheckVideoOptions refuses
// odd numbers. Spaces, a missing number or a third one make the text unreadable.
TEST(VideoOptions, SizesByNameOrNumbers) {
  const struct {
    const char* text;
    bool ok;
    int width;
    int height;
  } cases[] = {
      {"720p", true, 1280, 720},   {"1080P", true, 1920, 1080}, {"4k", true, 3840, 2160},
      {"640x360", true, 640, 360}, {"640X360", true, 640, 360}, {"641x361", true, 641, 361},
      {"640x", false, 0, 0},       {"x360", false, 0, 0},       {"640x360x2", false, 0, 0},
      {"640 x 360", false, 0, 0},  {"8k", false, 0, 0},         {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    // Failing rows expect both to end at 0, so a half-read text such as 640x must not leave 640 in
    // the width.
    int width = 0;
    int height = 0;
    EXPECT_EQ(ParseVideoSize(c.text, width, height), c.ok) << c.text;
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(height, c.height) << c.text;
  }
}

TEST(VideoOptions, QualitiesByName) {
  const struct {
    const char* text;
    bool ok;
    EVideoQuality quality;
  } cases[] = {
      {"draft", true, EVideoQuality::kDraft}, {"Normal", true, EVideoQuality::kNormal},
      {"HIGH", true, EVideoQuality::kHigh},   {"best", false, EVideoQuality::kNormal},
      {"", false, EVideoQuality::kNormal},
  };
  for (const auto& c : cases) {
    // Rows with an unknown name expect this starting value to survive. For the row "Normal" the
    // value proves nothing, and only the returned flag shows that the name was known.
    EVideoQuality quality = EVideoQuality::kNormal;
    EXPECT_EQ(ParseVideoQuality(c.text, quality), c.ok) << c.text;
    EXPECT_EQ(quality, c.quality) << c.text;
  }
}

} // namespace
