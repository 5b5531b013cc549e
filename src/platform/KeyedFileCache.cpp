/*
 * Stores blocks of bytes as files in one folder, with each file's modification time as the record
 * of its last use. Writing goes through a temporary file and a rename, reading refreshes the time,
 * and a sweep deletes the entries with the oldest times until the rest fit. The sweep measures the
 * folder afresh instead of keeping a running total. The mutex guards only the two fields that
 * decide when a write sweeps; no file operation runs under it.
 */
#include "platform/KeyedFileCache.h"

#include "platform/FileIo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::string_view kTempEnding = ".part";
// Temporary files older than this were left by a program that died while writing.
constexpr std::time_t kStaleTempSeconds = 3600;

// A name of one entry in the folder itself: not empty, no folder, not hidden.
bool IsName(const std::string& name) {
  // Refusing '/' and a leading dot keeps the path inside the folder. The sweep also passes over
  // entries with a leading dot, so such a file would never be pruned.
  return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

// mkdir makes one level at a time, so "/a/b" is made as "/a", then "/a/b". EEXIST is accepted
// because a level may be there already or be made by another program meanwhile.
bool MakeFolders(const std::string& folder) {
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at == folder.size() || folder[at] == '/') {
      const std::string part = folder.substr(0, at);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    }
  }
  return true;
}
} // namespace

std::string CKeyedFileCache::EntryPath(const std::string& folder, const std::string& name,
                                       std::string_view ending) {
  return folder + "/" + name + std::string(ending);
}

CKeyedFileCache::CKeyedFileCache(std::string folder, std::string ending, std::uint64_t maxBytes,
                                 std::uint64_t maxEntryBytes)
    : m_strFolder(std::move(folder)), m_strEnding(std::move(ending)), m_nMaxBytes(maxBytes),
      m_nMaxEntryBytes(maxEntryBytes) {}

bool CKeyedFileCache::Read(const std::string& name, std::vector<std::uint8_t>& bytes) const {
  bytes.clear();
  if (m_strFolder.empty() || !IsName(name))
    return false;
  const std::string path = EntryPath(name);
  if (!ReadRegularFile(path, bytes, m_nMaxEntryBytes, ELinks::Refuse))
    return false;
  // Used now: the last to go when the folder is pruned.
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
  // The result of setting the time is ignored: a failure only makes the entry look older to the
  // sweep.
  return true;
}

bool CKeyedFileCache::Write(const std::string& name,
                            std::initializer_list<std::span<const std::uint8_t>> parts) const {
  std::uint64_t size = 0;
  for (const auto& part : parts)
    size += part.size();
  if (m_strFolder.empty() || !IsName(name) || size > m_nMaxEntryBytes || !MakeFolders(m_strFolder))
    return false;
  static std::atomic<unsigned> s_serial{0};
  // A name no other writer, in this program or another, uses at the same time.
  const std::string path = EntryPath(name);
  // Entry "abc" with ending ".media" gives a name like "abc.media.4711.0.part", a form the sweep
  // recognises. Staying in the same folder keeps the rename within one file system.
  const std::string temp =
      path + "." + std::to_string(::getpid()) + "." + std::to_string(s_serial++) + std::string(kTempEnding);
  // O_EXCL refuses a name that exists, even as a link. Returning here, before the unlink below,
  // leaves that file alone.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  bool ok = true;
  for (const auto& part : parts)
    ok = ok && WriteAllToFd(fd, part.data(), part.size());
  // close comes first in the expression so the descriptor is released even after a failed write.
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  bool prune = false;
  {
    const std::lock_guard lock(m_mutex);
    m_nWrittenSincePrune += size;
    // The first successful write sweeps, which covers what earlier runs left. With a bound of 800
    // bytes, the next sweep comes once more than 100 have been written.
    if (!m_bPruned || m_nWrittenSincePrune > m_nMaxBytes / 8) {
      m_bPruned = true;
      m_nWrittenSincePrune = 0;
      prune = true;
    }
  }
  if (prune)
    Sweep(m_nMaxBytes);
  return true;
}

void CKeyedFileCache::Prune(std::uint64_t maxBytes) const {
  {
    const std::lock_guard lock(m_mutex);
    m_bPruned = true;
    m_nWrittenSincePrune = 0;
  }
  Sweep(maxBytes);
}

void CKeyedFileCache::Sweep(std::uint64_t maxBytes) const {
  if (m_strFolder.empty())
    return;
  DIR* dir = ::opendir(m_strFolder.c_str());
  if (!dir)
    return;
  struct SFile {
    std::string m_strPath;
    std::uint64_t m_nBytes;
    struct timespec m_used;
  };
  std::vector<SFile> files;
  std::uint64_t total = 0;
  const std::time_t now = std::time(nullptr);
  const std::string tempMark = m_strEnding + ".";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // "abc.media.4711.0.part" is temporary and "abc.media" an entry, while "notes.part" matches
    // neither and stays.
    const bool temp = name.ends_with(kTempEnding) && name.find(tempMark) != std::string_view::npos;
    const bool kept = name.size() > m_strEnding.size() && name[0] != '.' && name.ends_with(m_strEnding);
    if (!temp && !kept)
      continue;
    const std::string path = m_strFolder + "/" + std::string(name);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      continue;
    if (temp) {
      // A younger temporary file may still be in use by its writer.
      if (now - info.st_mtime > kStaleTempSeconds)
        ::unlink(path.c_str());
      continue;
    }
    files.push_back({path, static_cast<std::uint64_t>(info.st_size), info.st_mtim});
    total += static_cast<std::uint64_t>(info.st_size);
  }
  ::closedir(dir);
  if (total <= maxBytes)
    return;
  std::sort(files.begin(), files.end(), [](const SFile& a, const SFile& b) {
    return a.m_used.tv_sec != b.m_used.tv_sec ? a.m_used.tv_sec < b.m_used.tv_sec
                                              : a.m_used.tv_nsec < b.m_used.tv_nsec;
  });
  // With a total of 120 and a bound of 100, removing files of 15 and 10 leaves 95 and stops.
  for (const SFile& file : files) {
    if (total <= maxBytes)
      break;
    // Another program may have removed it already; either way it no longer counts.
    ::unlink(file.m_strPath.c_str());
    total -= file.m_nBytes;
  }
}
