#pragma once

#include "explorer/Thumbnail.h"
#include "platform/KeyedFileCache.h"

#include <cstdint>
#include <string>

// Thumbnails kept on disk between runs, one file each, named after a hash of the key (see
// CKeyedFileCache). A key names the picture's path, the box, the file's size and its
// modification time, so a changed file or another thumbnail size never finds a stale entry. A
// file that is damaged, cut short or made for another key reads as missing and is written again.
class CThumbnailDiskCache {
public:
  // The bound of the folder's cache files unless another is given.
  static constexpr std::uint64_t kDefaultMaxBytes = 512ull << 20;

  // $XDG_CACHE_HOME/slidewright/thumbnails ($HOME/.cache/... without it).
  static std::string DefaultFolder();
  // The key of a picture file as it is now; "" when the file cannot be read.
  static std::string KeyOf(const std::string& strPath, int nBox);
  static std::string Key(const std::string& strPath, int nBox, std::uint64_t nSize, std::int64_t nModifiedNs);
  // The cache file's name for a key ("0123456789abcdef.thumb").
  static std::string FileName(const std::string& strKey);

  // strFolder "" keeps nothing on disk. nMaxBytes bounds the folder's cache files.
  explicit CThumbnailDiskCache(std::string strFolder, std::uint64_t nMaxBytes = kDefaultMaxBytes);
  const std::string& GetFolder() const { return m_files.GetFolder(); }

  // A read marks the file used.
  bool Read(const std::string& strKey, SThumbnail& thumb) const;
  // Written whole under a temporary name, then renamed; false when it could not be written.
  // Prunes now and then, so the folder stays near its bound.
  bool Write(const std::string& strKey, const SThumbnail& thumb) const;

  // Removes the least recently used cache files until the folder's cache files take at most
  // nMaxBytes, so pictures viewed long ago go first. Other files are left alone.
  void Prune(std::uint64_t nMaxBytes) const { m_files.Prune(nMaxBytes); }

private:
  CKeyedFileCache m_files;
};
