// Whole files read and written.
#include "model/FileBytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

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
