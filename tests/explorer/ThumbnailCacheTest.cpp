// The thumbnail cache's folder as the user's own: what is planted in it under an entry's name
// is not read.
#include "explorer/ThumbnailCache.h"

#include "FifoGuard.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "TestJpeg.h"
#include "explorer/Thumbnail.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A link to a good entry elsewhere is not followed, a FIFO is not waited on.
TEST(ThumbnailCache, ALinkOrAFifoInTheFolderIsNotRead) {
  constexpr std::uint32_t kRed[4] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
  CTempDir dir;
  const std::string photo = dir.Path("p.jpg");
  WriteFile(photo, MakeTestJpeg(400, 300, kRed));
  const std::string key = CThumbnailDiskCache::KeyOf(photo, 100);
  const CThumbnailDiskCache elsewhere(dir.Path("elsewhere"));
  ASSERT_TRUE(elsewhere.Write(key, MakeThumbnail(photo, 100)));
  const std::string target = elsewhere.GetFolder() + "/" + CThumbnailDiskCache::FileName(key);
  const CThumbnailDiskCache cache(dir.Path("cache"));
  std::filesystem::create_directories(cache.GetFolder());
  const std::string entry = cache.GetFolder() + "/" + CThumbnailDiskCache::FileName(key);
  SThumbnail read;
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a link");
    std::filesystem::remove(entry);
    ASSERT_EQ(fifo ? ::mkfifo(entry.c_str(), 0600) : ::symlink(target.c_str(), entry.c_str()), 0);
    bool found = true;
    EXPECT_TRUE(ReturnsWithoutAWriter(entry, [&] { found = cache.Read(key, read); }));
    EXPECT_FALSE(found);
  }
  ASSERT_TRUE(elsewhere.Read(key, read));
}

} // namespace
