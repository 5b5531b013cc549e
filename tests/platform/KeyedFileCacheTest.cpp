// The keyed file cache under the movie media and the thumbnails: entries written whole and read
// back, names that would leave the folder refused, what is planted under an entry's name not
// read, and the folder kept within its bound by last use.
#include "platform/KeyedFileCache.h"

#include "FifoGuard.h"
#include "TempDir.h"
#include "TestBytes.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t kNoBound = std::uint64_t{1} << 30;

TestBytes Payload(std::size_t size, std::uint8_t seed) {
  TestBytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

void SetTimes(const std::string& path, std::time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::time_t ModifiedTime(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mtime;
}

std::uint64_t EntryBytes(const std::string& folder, const std::string& ending) {
  std::uint64_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename().string().ends_with(ending))
      total += entry.file_size();
  }
  return total;
}

TEST(KeyedFileCache, WritesWholeEntriesAndReadsThemBack) {
  CTempDir dir;
  const CKeyedFileCache cache(dir.Path("a/b/cache"), ".entry", kNoBound, 4096);
  const TestBytes head = Payload(10, 1), body = Payload(3000, 2);
  ASSERT_TRUE(cache.Write("k1", {head, body}));
  EXPECT_EQ(cache.EntryPath("k1"), dir.Path("a/b/cache/k1.entry"));
  EXPECT_EQ(ReadFile(cache.EntryPath("k1")), Concat({head, body}));
  ASSERT_TRUE(cache.Write("k2", {}));

  struct SCase {
    const char* m_name;
    std::string m_strName;
    bool m_bFound;
    TestBytes m_expected;
  };
  const SCase cases[] = {
      {"written", "k1", true, Concat({head, body})},
      {"written empty", "k2", true, {}},
      {"never written", "k3", false, {}},
      {"no name", "", false, {}},
      {"a hidden name", ".k1", false, {}},
      {"a name in another folder", "../cache/k1", false, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    TestBytes read = Payload(5, 9);
    EXPECT_EQ(cache.Read(c.m_strName, read), c.m_bFound);
    EXPECT_EQ(read, c.m_expected);
  }
  // Names that would leave the folder, or hide in it, are never written.
  for (const std::string name : {"", ".k4", "../k4", "x/k4"})
    EXPECT_FALSE(cache.Write(name, {body})) << name;
  EXPECT_FALSE(std::filesystem::exists(dir.Path("a/b/k4.entry")));

  // An entry above the bound of one is not written; what was there stays.
  EXPECT_FALSE(cache.Write("k1", {body, body}));
  TestBytes read;
  ASSERT_TRUE(cache.Read("k1", read));
  EXPECT_EQ(read, Concat({head, body}));

  // No folder keeps nothing.
  const CKeyedFileCache none("", ".entry", kNoBound, 4096);
  EXPECT_FALSE(none.Write("k1", {head}));
  EXPECT_FALSE(none.Read("k1", read));
  none.Prune();
}

// What is planted under an entry's name is not read: a link to a good entry elsewhere (whose
// times stay as they were), a FIFO (not waited on), a folder, a file above the bound of one.
// The next write puts a regular entry in its place.
TEST(KeyedFileCache, WhatIsNotAnEntryOfItsOwnIsNotRead) {
  CTempDir dir;
  const CKeyedFileCache elsewhere(dir.Path("elsewhere"), ".entry", kNoBound, 100);
  ASSERT_TRUE(elsewhere.Write("k", {Payload(50, 1)}));
  const std::string target = elsewhere.EntryPath("k");
  const CKeyedFileCache cache(dir.Path("cache"), ".entry", kNoBound, 100);
  std::filesystem::create_directories(cache.GetFolder());
  const std::string entry = cache.EntryPath("k");

  struct SCase {
    const char* m_name;
    std::function<void()> m_plant;
  };
  const SCase cases[] = {
      {"a link", [&] { ASSERT_EQ(::symlink(target.c_str(), entry.c_str()), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }},
      {"a folder", [&] { std::filesystem::create_directory(entry); }},
      {"too large", [&] { WriteFile(entry, Payload(101, 3)); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    std::filesystem::remove_all(entry);
    SetTimes(target, 1'000'000);
    c.m_plant();
    TestBytes read = Payload(5, 9);
    bool found = true;
    EXPECT_TRUE(ReturnsWithoutAWriter(entry, [&] { found = cache.Read("k", read); }));
    EXPECT_FALSE(found);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(ModifiedTime(target), 1'000'000);
  }

  std::filesystem::remove_all(entry);
  ASSERT_EQ(::symlink(target.c_str(), entry.c_str()), 0);
  ASSERT_TRUE(cache.Write("k", {Payload(60, 2)}));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(entry)));
  TestBytes read;
  ASSERT_TRUE(cache.Read("k", read));
  EXPECT_EQ(read, Payload(60, 2));
  ASSERT_TRUE(elsewhere.Read("k", read));
  EXPECT_EQ(read, Payload(50, 1));
}

// The least recently used entries go first, and a read counts as a use: the entry written first
// but read since stays. Temporary files left long ago go, recent ones (a write under way) and
// files that are not entries stay.
TEST(KeyedFileCache, PruningKeepsWhatWasUsedLast) {
  CTempDir dir;
  const std::string folder = dir.Path("cache");
  const TestBytes payload = Payload(1000, 5);
  const CKeyedFileCache writer(folder, ".entry", kNoBound, 4096);
  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) {
    names.push_back("k" + std::to_string(i));
    ASSERT_TRUE(writer.Write(names.back(), {payload}));
    SetTimes(writer.EntryPath(names.back()), 1'000'000 + i * 10);
  }
  WriteFile(folder + "/notes.txt", Payload(5000, 1));
  const std::string staleTemp = writer.EntryPath("k9") + ".1.1.part";
  const std::string freshTemp = writer.EntryPath("k8") + ".1.2.part";
  WriteFile(staleTemp, payload);
  SetTimes(staleTemp, 1'000'000);
  WriteFile(freshTemp, payload);

  const CKeyedFileCache cache(folder, ".entry", 2500, 4096);
  TestBytes read;
  ASSERT_TRUE(cache.Read("k0", read)); // the oldest, now the most recently used
  cache.Prune();
  EXPECT_LE(EntryBytes(folder, ".entry"), 2500u);
  struct SCase {
    const char* m_strName;
    bool m_bKept;
  };
  const SCase cases[] = {{"k0", true}, {"k1", false}, {"k2", false}, {"k3", false}, {"k4", true}};
  for (const SCase& c : cases)
    EXPECT_EQ(std::filesystem::exists(cache.EntryPath(c.m_strName)), c.m_bKept) << c.m_strName;
  EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));
  EXPECT_FALSE(std::filesystem::exists(staleTemp));
  EXPECT_TRUE(std::filesystem::exists(freshTemp));

  // Writing on keeps the folder within its bound without being asked to prune.
  for (int i = 10; i < 30; ++i) {
    ASSERT_TRUE(cache.Write("k" + std::to_string(i), {payload}));
    EXPECT_LE(EntryBytes(folder, ".entry"), 2500u) << i;
  }
}

} // namespace
