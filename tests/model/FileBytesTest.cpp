// Whole files read and written.
#include "model/FileBytes.h"

#include "FileSizeLimit.h"
#include "FolderNames.h"
#include "TempDir.h"
#include "TestBytes.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A write either replaces the file whole or, when it fails part way (the disk full: here a
// file size limit), leaves the earlier file, or its absence, as it was and nothing beside it.
TEST(FileBytes, AFileIsReplacedWholeOrNotAtAll) {
  const TestBytes earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  const TestBytes movie(100000, 7);
  struct Case {
    const char* name;
    bool hasEarlier;
    bool diskFull;
  };
  const Case cases[] = {
      {"a new file", false, false},
      {"a new file on a full disk", false, true},
      {"over an earlier file", true, false},
      {"over an earlier file on a full disk", true, true},
  };
  for (const Case& c : cases) {
    CTempDir dir;
    const std::string out = dir.Path("movie.swf");
    if (c.hasEarlier)
      WriteFile(out, earlier);
    bool written = false;
    int error = 0;
    {
      std::optional<CFileSizeLimit> limit;
      if (c.diskFull) {
        limit.emplace(4096);
        ASSERT_TRUE(limit->IsSet()) << c.name;
      }
      errno = 0;
      written = WriteFileBytes(out, movie);
      error = errno;
    }
    EXPECT_EQ(written, !c.diskFull) << c.name;
    if (c.diskFull) {
      EXPECT_EQ(error, EFBIG) << c.name;
    }
    const bool present = c.hasEarlier || !c.diskFull;
    EXPECT_EQ(Names(dir.Path()), present ? std::set<std::string>{"movie.swf"} : std::set<std::string>{})
        << c.name;
    if (present) {
      EXPECT_EQ(ReadFile(out), c.diskFull ? earlier : movie) << c.name;
    }
  }
}

// A write that fails leaves no half-written file behind, but a device it went to (a movie sent
// to /dev/full) stays where it is, even for a user who may remove it.
TEST(FileBytes, AFailedWriteToADeviceLeavesTheDevice) {
  struct stat full {};
  if (::stat("/dev/full", &full) != 0 || !S_ISCHR(full.st_mode))
    GTEST_SKIP() << "no /dev/full here";
  EXPECT_FALSE(WriteFileBytes("/dev/full", std::vector<std::uint8_t>(100000, 7)));
  struct stat after {};
  ASSERT_EQ(::stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, full.st_rdev);
}

} // namespace
