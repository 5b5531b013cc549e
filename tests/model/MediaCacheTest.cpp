// The movie media cache: keys, the disk files (damaged ones ignored and replaced, the folder
// kept within its bound, least recently used out first), the memory bound, and the movie
// pictures it holds, made from a scaled decode.
#include "model/MediaCache.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "model/MoviePicture.h"
#include "platform/CxImage.h"

#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Starts at seed and grows by 7 a byte, wrapping at 256: seed 1 gives 1, 8, 15. Different seeds
// differ at each position, so mixed-up entries are noticed.
Bytes Payload(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

// Goes through the real key builder, so the tests use keys of the form the cache expects;
// different numbers stand for different entries.
std::string KeyOf(int n) {
  return CMediaKeyBuilder("test", 1).Add(std::int64_t{n}).Finish();
}

// A file that cannot be opened reads as empty, so callers that care must check the size or
// contents.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::uint64_t CacheFileBytes(const std::string& folder) {
  std::uint64_t total = 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return 0;
  while (const dirent* entry = readdir(dir)) {
    struct stat info {};
    const std::string name = entry->d_name;
    // A name must be longer than the six characters of ".media", so a file called just that is not
    // counted. A file that stat cannot read is left out of the sum.
    if (name.size() > 6 && name.ends_with(".media") && stat((folder + "/" + name).c_str(), &info) == 0)
      total += static_cast<std::uint64_t>(info.st_size);
  }
  closedir(dir);
  return total;
}

void SetUsedTime(const std::string& path, std::time_t seconds) {
  // Sets both access and modification time, so the tests do not depend on which of them a file
  // system keeps up to date. A failed ASSERT here leaves only this function, not the test that
  // called it.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(MediaKey, ChangesWithEveryInputAndStaysForEqualInputs) {
  const Bytes source = Payload(1000, 3);
  Bytes flipped = source;
  // One bit in the middle, with the length unchanged, so only a key that covers the whole content
  // can differ.
  flipped[500] ^= 1;
  const auto key = [](std::string_view kind, std::uint32_t version, int width, int height, int quality,
                      const Bytes& bytes) {
    return CMediaKeyBuilder(kind, version)
        .Add(std::int64_t{width})
        .Add(std::int64_t{height})
        .Add(std::int64_t{quality})
        .Add(bytes)
        .Finish();
  };
  const std::string base = key("picture", 1, 460, 345, 80, source);
  EXPECT_EQ(base.size(), 32u);
  EXPECT_EQ(base, key("picture", 1, 460, 345, 80, source));
  struct SCase {
    const char* m_name;
    std::string m_key;
  };
  // Each row changes one input of the base key, so a failure names the input that the key leaves
  // out.
  const SCase cases[] = {
      {"quality", key("picture", 1, 460, 345, 81, source)},
      {"width", key("picture", 1, 461, 345, 80, source)},
      {"height", key("picture", 1, 460, 344, 80, source)},
      {"source byte", key("picture", 1, 460, 345, 80, flipped)},
      {"source cut short", key("picture", 1, 460, 345, 80, Bytes(source.begin(), source.end() - 1))},
      {"format version", key("picture", 2, 460, 345, 80, source)},
      {"kind", key("sound", 1, 460, 345, 80, source)},
  };
  for (const SCase& c : cases)
    EXPECT_NE(c.m_key, base) << c.m_name;
  // Parts keep their bounds: the same characters split otherwise give another key.
  EXPECT_NE(CMediaKeyBuilder("k", 1).Add("ab").Add("c").Finish(),
            CMediaKeyBuilder("k", 1).Add("a").Add("bc").Finish());
}

TEST(MediaDiskCache, FolderFollowsTheEnvironmentAndCanBeSwitchedOff) {
  {
    const CScopedEnv xdg("XDG_CACHE_HOME", "/tmp/some-cache");
    const CScopedEnv mode("SLIDEWRIGHT_MEDIA_CACHE", "on");
    EXPECT_EQ(CMediaDiskCache::DefaultFolder(), "/tmp/some-cache/slidewright/media");
  }
  {
    const CScopedEnv xdg("XDG_CACHE_HOME", "");
    // An empty XDG_CACHE_HOME counts as not set, and the folder falls back to .cache under HOME.
    const CScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(CMediaDiskCache::DefaultFolder(), "/home/someone/.cache/slidewright/media");
  }
  // A usable cache folder is set as well, to show that "off" wins over it.
  const CScopedEnv xdg("XDG_CACHE_HOME", "/tmp/some-cache");
  const CScopedEnv off("SLIDEWRIGHT_MEDIA_CACHE", "off");
  EXPECT_EQ(CMediaDiskCache::DefaultFolder(), "");
  CMediaDiskCache none("", 1 << 20);
  EXPECT_FALSE(none.Write(KeyOf(1), Payload(10, 1)));
}

TEST(MediaDiskCache, DamagedFilesReadAsMissingAndAreReplaced) {
  struct SCase {
    const char* m_name;
    void (*m_damage)(const std::string& path);
  };
  const SCase cases[] = {
      {"payload byte changed",
       [](const std::string& path) {
         Bytes bytes = ReadFile(path);
         // The length stays right, so a size check alone would accept this file; the contents have
         // to be checked.
         bytes[bytes.size() - 10] ^= 0x40;
         WriteFile(path, bytes);
       }},
      {"cut short",
       [](const std::string& path) {
         Bytes bytes = ReadFile(path);
         bytes.resize(bytes.size() / 2);
         WriteFile(path, bytes);
       }},
      {"header cut short",
       [](const std::string& path) {
         Bytes bytes = ReadFile(path);
         bytes.resize(20);
         WriteFile(path, bytes);
       }},
      {"empty", [](const std::string& path) { WriteFile(path, {}); }},
      {"another key's file",
       [](const std::string& path) {
         // This file is whole and undamaged, but was written for key 99. It can be refused only if
         // an entry records its key and Read compares it with the one asked for.
         CTempDir other;
         CMediaDiskCache cache(other.Path(), 1 << 20);
         ASSERT_TRUE(cache.Write(KeyOf(99), Payload(300, 9)));
         WriteFile(path, ReadFile(CMediaDiskCache::FilePath(other.Path(), KeyOf(99))));
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    CTempDir dir;
    CMediaDiskCache cache(dir.Path("media"), 1 << 20);
    const std::string key = KeyOf(1);
    const Bytes payload = Payload(300, 1);
    ASSERT_TRUE(cache.Write(key, payload));
    Bytes read;
    // Reading before the damage proves that the entry was good, and leaves bytes in the vector, so
    // the emptiness check further down shows that a failed Read clears it.
    ASSERT_TRUE(cache.Read(key, read));
    EXPECT_EQ(read, payload);

    c.m_damage(CMediaDiskCache::FilePath(dir.Path("media"), key));
    EXPECT_FALSE(cache.Read(key, read));
    EXPECT_TRUE(read.empty());

    // The damaged file still has the entry's name, so Write must replace it and not take its
    // presence to mean that the work is done.
    ASSERT_TRUE(cache.Write(key, payload));
    ASSERT_TRUE(cache.Read(key, read));
    EXPECT_EQ(read, payload);
  }
}

// A link planted in the cache folder under an entry's name is not followed: the file it points
// at is neither read nor has its times changed, and the next write puts an entry in its place.
TEST(MediaDiskCache, ALinkInTheFolderIsNeitherReadNorTouched) {
  CTempDir dir;
  const std::string key = KeyOf(1);
  const Bytes payload = Payload(300, 1);
  // The link's target is a valid entry for the very same key, so following the link would pass the
  // content checks. Read can fail here only because of the link itself.
  CMediaDiskCache elsewhere(dir.Path("elsewhere"), 1 << 20);
  ASSERT_TRUE(elsewhere.Write(key, payload));
  const std::string target = CMediaDiskCache::FilePath(dir.Path("elsewhere"), key);
  // A fixed time long past: a read that marked the target as used would move it visibly.
  SetUsedTime(target, 1'000'000);
  ASSERT_EQ(::mkdir(dir.Path("media").c_str(), 0700), 0);
  const std::string entry = CMediaDiskCache::FilePath(dir.Path("media"), key);
  ASSERT_EQ(::symlink(target.c_str(), entry.c_str()), 0);

  CMediaDiskCache cache(dir.Path("media"), 1 << 20);
  Bytes read;
  EXPECT_FALSE(cache.Read(key, read));
  EXPECT_TRUE(read.empty());
  struct stat status {};
  // Here stat follows the link on purpose, to look at the target's times; lstat further down looks
  // at the entry itself, to see that a regular file has taken the link's place.
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1'000'000);
  EXPECT_EQ(status.st_atim.tv_sec, 1'000'000);

  ASSERT_TRUE(cache.Write(key, payload));
  ASSERT_EQ(::lstat(entry.c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  ASSERT_TRUE(cache.Read(key, read));
  EXPECT_EQ(read, payload);
  // Still the old time, so the new entry was not written through the link into the target.
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1'000'000);
}

TEST(MediaDiskCache, PruneKeepsTheFolderWithinItsBoundDroppingTheLeastRecentlyUsed) {
  CTempDir dir;
  const std::string folder = dir.Path("media");
  const Bytes payload = Payload(1000, 5);
  // A bound far above the 6000 payload bytes, so nothing is dropped while the entries are being
  // prepared.
  CMediaDiskCache writer(folder, 1 << 30);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(writer.Write(KeyOf(i), payload));
    // The times lie ten seconds apart, from 1000000 to 1000050, so the order of use does not hang
    // on how fast the loop runs or how finely the file system keeps time.
    SetUsedTime(CMediaDiskCache::FilePath(folder, KeyOf(i)), 1'000'000 + i * 10);
  }
  // A file of someone else's in the folder is neither counted nor removed.
  WriteFile(folder + "/notes.txt", Payload(5000, 1));
  // Six equal payloads make equal files, so a sixth of the total is the size of one entry on disk,
  // with whatever the cache adds to the 1000 bytes.
  const std::uint64_t entryBytes = CacheFileBytes(folder) / 6;

  CMediaDiskCache cache(folder, entryBytes * 3);
  Bytes read;
  // A successful Read has to mark the entry as used. Without that, entry 0 would be the oldest and
  // the first to go.
  ASSERT_TRUE(cache.Read(KeyOf(0), read)); // the oldest, now the most recently used
  cache.Prune();
  EXPECT_LE(CacheFileBytes(folder), entryBytes * 3);
  EXPECT_TRUE(cache.Read(KeyOf(0), read));
  // With room for three of six, the oldest now are 1, 2 and 3. Entry 4 is not checked, so a prune
  // that frees more than it strictly needs to also passes.
  EXPECT_FALSE(cache.Read(KeyOf(1), read));
  EXPECT_FALSE(cache.Read(KeyOf(2), read));
  EXPECT_FALSE(cache.Read(KeyOf(3), read));
  EXPECT_TRUE(cache.Read(KeyOf(5), read));
  EXPECT_EQ(ReadFile(folder + "/notes.txt").size(), 5000u);

  // Writing goes on within the bound.
  for (int i = 10; i < 30; ++i)
    ASSERT_TRUE(cache.Write(KeyOf(i), payload));
  // Twenty more entries have been written by now; the bound is checked after an explicit Prune, so
  // these checks do not promise it between writes.
  cache.Prune();
  EXPECT_LE(CacheFileBytes(folder), entryBytes * 3);
}

TEST(MediaCache, MemoryStaysWithinItsBoundAndFallsBackOnTheDisk) {
  CTempDir dir;
  // Points the disk cache at the test's own folder, so the user's real cache is neither read nor
  // filled.
  const CScopedEnv xdg("XDG_CACHE_HOME", dir.Path());
  const CScopedEnv mode("SLIDEWRIGHT_MEDIA_CACHE", "on");
  // 2500 bytes hold two payloads of 1000 but not three, so at least three of the five entries
  // found below must come from disk.
  CMediaCache cache(2500, 1 << 20);
  for (int i = 0; i < 5; ++i)
    cache.Store(KeyOf(i), Payload(1000, static_cast<std::uint8_t>(i)));
  EXPECT_LE(cache.GetMemoryBytes(), 2500u);
  for (int i = 0; i < 5; ++i) {
    Bytes read;
    ASSERT_TRUE(cache.Find(KeyOf(i), read)) << i;
    EXPECT_EQ(read, Payload(1000, static_cast<std::uint8_t>(i))) << i;
  }
  // Checked again because finding entries on disk may bring them back into memory, and that must
  // keep to the bound too.
  EXPECT_LE(cache.GetMemoryBytes(), 2500u);

  // With the disk cache off, only what memory still holds is found.
  const CScopedEnv off("SLIDEWRIGHT_MEDIA_CACHE", "off");
  // Entry 0 is still on disk from before, so the failed lookup shows that the switch is obeyed by
  // a cache that already exists, not just when one is made.
  cache.ClearMemory();
  Bytes read;
  EXPECT_FALSE(cache.Find(KeyOf(0), read));
  cache.Store(KeyOf(7), Payload(10, 7));
  EXPECT_TRUE(cache.Find(KeyOf(7), read));
}

// Four colour quarters: the edges between them show a wrong scale, offset or filter.
Bytes DetailedJpeg(int width, int height) {
  const std::uint32_t quarters[4] = {0x204080, 0xE0C040, 0x30A050, 0xF0F0F0};
  return MakeTestJpeg(width, height, quarters);
}

// Mean absolute difference per colour byte. Buffers of different or zero length give a huge value,
// which fails the limit and avoids dividing by zero. Only lengths are compared, so 40x300 and
// 300x40 would pass as equal sizes; the caller checks width and height first.
double MeanDifference(const CxImage& a, const CxImage& b) {
  const Bytes& pa = a.GetPixels();
  const Bytes& pb = b.GetPixels();
  if (pa.size() != pb.size() || pa.empty())
    return 1e9;
  double total = 0;
  for (std::size_t i = 0; i < pa.size(); ++i)
    total += std::abs(int{pa[i]} - int{pb[i]});
  return total / static_cast<double>(pa.size());
}

TEST(MoviePicture, ScaledDecodeGivesTheSizeAndCloseToAFullDecodeAndResample) {
  struct SCase {
    int m_nSourceWidth, m_nSourceHeight, m_nWidth, m_nHeight;
  };
  // The fractions are the largest reductions that do not fall below the target: for 700x525, half
  // gives 800x600, while a quarter gives only 400x300. For 1000 wide even half is too small. In
  // the last row the width alone would allow 1/8, but 300 is half of 600, so the height allows no
  // more than 1/2.
  const SCase cases[] = {
      {1600, 1200, 200, 150},  // 1/8
      {1600, 1200, 300, 225},  // 1/4
      {1600, 1200, 700, 525},  // 1/2
      {1600, 1200, 1000, 750}, // full size
      {1203, 901, 150, 112},   // sizes not a multiple of the block
      {800, 600, 40, 300},     // another shape than the source's
  };
  // Keeps pictures from earlier runs on disk from standing in for the ones made here.
  const CScopedEnv off("SLIDEWRIGHT_MEDIA_CACHE", "off");
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.m_nSourceWidth) + "x" + std::to_string(c.m_nSourceHeight) + " to " +
                 std::to_string(c.m_nWidth) + "x" + std::to_string(c.m_nHeight));
    const Bytes source = DetailedJpeg(c.m_nSourceWidth, c.m_nSourceHeight);
    Bytes movie;
    // A high quality keeps JPEG loss small, so the difference measured below comes mainly from the
    // scaling.
    ASSERT_TRUE(EncodeMovieJpeg(source, c.m_nWidth, c.m_nHeight, 95, movie));
    CxImage made;
    ASSERT_TRUE(made.LoadMemory(movie));
    EXPECT_EQ(made.GetWidth(), c.m_nWidth);
    EXPECT_EQ(made.GetHeight(), c.m_nHeight);

    CxImage full;
    ASSERT_TRUE(full.LoadMemory(source));
    ASSERT_EQ(full.GetWidth(), c.m_nSourceWidth);
    ASSERT_TRUE(full.Resample(c.m_nWidth, c.m_nHeight, 1));
    EXPECT_LT(MeanDifference(made, full), 4.0);

    Bytes cached;
    // The cached way must give exactly the bytes of the direct encoder, or a movie would depend on
    // which of the two made its pictures.
    ASSERT_TRUE(MakeMovieJpeg(source, c.m_nWidth, c.m_nHeight, 95, cached));
    EXPECT_EQ(cached, movie);
  }
  Bytes none;
  // The source is a good picture, so the width of 0 is what makes this fail; the next call has a
  // good size but bytes that are no picture.
  EXPECT_FALSE(EncodeMovieJpeg(DetailedJpeg(64, 48), 0, 10, 80, none));
  EXPECT_FALSE(MakeMovieJpeg(Bytes{1, 2, 3}, 10, 10, 80, none));
  EXPECT_TRUE(none.empty());
}

} // namespace
