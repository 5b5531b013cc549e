#pragma once

#include "model/MediaBytes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// A file without a name where the bytes of pictures added to an album are kept until the album
// is saved, instead of in memory: a folder of a thousand photos added at once would otherwise
// hold gigabytes. Only this process can reach the file; it grows with each picture kept and is
// gone when the last media pointing into it are (a save points them into the album file).
// Keep may be called from several threads at once.
class CMediaSpool {
public:
  // A spool in folder (made when missing); null when no file can be made there.
  static std::shared_ptr<CMediaSpool> Make(const std::string& folder);
  // $XDG_CACHE_HOME/slidewright ($HOME/.cache/slidewright without it, else /var/tmp).
  static std::string DefaultFolder();

  ~CMediaSpool();
  CMediaSpool(const CMediaSpool&) = delete;
  CMediaSpool& operator=(const CMediaSpool&) = delete;

  // bytes written to the spool: the same bytes (and digest), read from the spool from now on.
  // bytes themselves when they do not lie in memory, are empty, or cannot be written (a full
  // disk): nothing is lost, they only stay where they were.
  CMediaBytes Keep(const CMediaBytes& bytes);

private:
  CMediaSpool(int writeFd, std::shared_ptr<const CMediaSource> source);
  int m_nWriteFd = -1;
  std::shared_ptr<const CMediaSource> m_pSource;
  std::atomic<std::uint64_t> m_nEnd{0};
};
