#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Files kept between runs in a cache folder of the program's own, one an entry, under a folder
// several programs (and several threads) may share. The owner names each entry, from its key or
// a hash of it; the entry's file is that name with the cache's ending ("<name>.media").
//
// A file is written whole under a temporary name beside its place and renamed into it, so a
// reader finds the old file, the new one or none, never a part. A read takes only a regular
// file of at most the entry bound: a link planted under an entry's name is neither followed nor
// touched, a FIFO is not waited on. A read marks the entry used, and pruning removes the least
// recently used entries first, so what is read often stays. What the bytes mean, and whether
// they are whole and belong to the key, is the owner's to check.
class CKeyedFileCache {
public:
  // The file of entry name in folder.
  static std::string EntryPath(const std::string& folder, const std::string& name, std::string_view ending);

  // folder "" keeps nothing. maxBytes bounds the folder's entries together, maxEntryBytes each.
  CKeyedFileCache(std::string folder, std::string ending, std::uint64_t maxBytes,
                  std::uint64_t maxEntryBytes);
  CKeyedFileCache(const CKeyedFileCache&) = delete;
  CKeyedFileCache& operator=(const CKeyedFileCache&) = delete;

  const std::string& GetFolder() const { return m_strFolder; }
  std::string EntryPath(const std::string& name) const { return EntryPath(m_strFolder, name, m_strEnding); }

  // The entry's bytes, and the entry marked used; false (bytes empty) when there is none to read.
  bool Read(const std::string& name, std::vector<std::uint8_t>& bytes) const;
  // Writes the parts one after the other as the entry's file, making the folder when it is
  // missing; false when it could not be written or is larger than the entry bound. Prunes once
  // early on and then whenever an eighth of the bound has been written, so the folder stays
  // near its bound.
  bool Write(const std::string& name, std::initializer_list<std::span<const std::uint8_t>> parts) const;
  // Removes the least recently used entries until they take at most the bound (maxBytes for
  // this once), and temporary files left behind long ago by programs that died while writing.
  // Other files are left alone.
  void Prune() const { Prune(m_nMaxBytes); }
  void Prune(std::uint64_t maxBytes) const;

private:
  void Sweep(std::uint64_t maxBytes) const;

  const std::string m_strFolder;
  const std::string m_strEnding;
  const std::uint64_t m_nMaxBytes;
  const std::uint64_t m_nMaxEntryBytes;
  mutable std::mutex m_mutex;
  mutable std::uint64_t m_nWrittenSincePrune = 0;
  mutable bool m_bPruned = false;
};
