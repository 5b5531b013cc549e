#pragma once

#include "platform/KeyedFileCache.h"

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct XXH3_state_s;

// The key of one piece of movie media: a hash of everything its bytes are made from (what kind
// of media, the format version of the way it is made, every parameter that changes the output,
// the source bytes). Parts are added in a fixed order; each carries its length, so ("ab", "c")
// and ("a", "bc") give different keys.
class CMediaKeyBuilder {
public:
  explicit CMediaKeyBuilder(std::string_view kind, std::uint32_t formatVersion);
  CMediaKeyBuilder& Add(std::int64_t value);
  CMediaKeyBuilder& Add(std::string_view text);
  CMediaKeyBuilder& Add(std::span<const std::uint8_t> bytes);
  // 32 lower-case hex digits.
  std::string Finish();

  ~CMediaKeyBuilder();
  CMediaKeyBuilder(const CMediaKeyBuilder&) = delete;
  CMediaKeyBuilder& operator=(const CMediaKeyBuilder&) = delete;

private:
  void Absorb(const void* data, std::size_t size);
  XXH3_state_s* m_pState;
};

// Media kept on disk between runs, one file a key, under a folder several programs may share
// (see CKeyedFileCache). A file carries its key and a checksum of its bytes, so a file that is
// damaged, cut short or made for another key reads as missing (and is written again by the next
// Write). A read marks the file used; Prune removes the least recently used files first.
class CMediaDiskCache {
public:
  // $XDG_CACHE_HOME/slidewright/media ($HOME/.cache/slidewright/media without it); "" when
  // SLIDEWRIGHT_MEDIA_CACHE is "off" (or neither variable gives a folder).
  static std::string DefaultFolder();
  // The cache file of a key inside folder.
  static std::string FilePath(const std::string& folder, const std::string& key);

  // folder "" keeps nothing. maxBytes bounds the folder's cache files.
  CMediaDiskCache(std::string folder, std::uint64_t maxBytes);
  const std::string& GetFolder() const { return m_files.GetFolder(); }

  bool Read(const std::string& key, std::vector<std::uint8_t>& out) const;
  // False when it could not be written. Prunes now and then, so the folder stays near its bound.
  bool Write(const std::string& key, std::span<const std::uint8_t> bytes);
  // Removes the least recently used cache files until they take at most the bound, and
  // temporary files left behind long ago by programs that died. Other files are left alone.
  void Prune() const { m_files.Prune(); }

private:
  CKeyedFileCache m_files;
};

// Movie media kept for a session in memory (bounded, least recently used out first) over the
// disk cache of the folder the environment names at the time of each call.
class CMediaCache {
public:
  static constexpr std::size_t kDefaultMemoryBytes = 96u << 20;
  static constexpr std::uint64_t kDefaultDiskBytes = std::uint64_t{512} << 20;

  // The program's cache, used by the media libraries when making a movie.
  static CMediaCache& Shared();

  CMediaCache(std::size_t memoryBytes, std::uint64_t diskBytes);

  // The bytes of key: from memory, else from the disk (then kept in memory too).
  bool Find(const std::string& key, std::vector<std::uint8_t>& out);
  // Keeps the bytes in memory and on disk.
  void Store(const std::string& key, std::span<const std::uint8_t> bytes);
  // The bytes of key as Find gives them, else made by make and stored; false (out empty) when
  // they are neither kept nor made. Empty bytes kept count as missing.
  bool FindOrMake(const std::string& key, std::vector<std::uint8_t>& out,
                  const std::function<bool(std::vector<std::uint8_t>&)>& make);
  // Forgets what is kept in memory (the disk is left as it is).
  void ClearMemory();
  std::size_t GetMemoryBytes() const;

private:
  void KeepInMemory(const std::string& key, std::vector<std::uint8_t> bytes);
  CMediaDiskCache& Disk();

  struct SEntry {
    std::string m_strKey;
    std::vector<std::uint8_t> m_bytes;
  };
  const std::size_t m_nMemoryBound;
  const std::uint64_t m_nDiskBound;
  mutable std::mutex m_mutex;
  std::list<SEntry> m_entries; // most recently used first
  std::unordered_map<std::string, std::list<SEntry>::iterator> m_index;
  std::size_t m_nMemoryBytes = 0;
  std::mutex m_diskMutex;
  std::list<CMediaDiskCache> m_disks; // one for each folder seen, kept for the session
};

// How many threads the movie's media are made on: SLIDEWRIGHT_THREADS when it is a number of
// at least 1, otherwise the machine's cores; never more than count, never less than 1.
int MediaThreadCount(int count);
