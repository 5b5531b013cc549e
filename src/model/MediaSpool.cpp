/*
 * Moves media bytes out of memory into a nameless file and hands back media that read from it.
 * Make opens the file and gives the spool one descriptor for writing and the shared source another
 * for reading; Keep appends through the first and returns ranges of the second.
 */
#include "model/MediaSpool.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file in folder that has no name: O_TMPFILE where the file system has it, else a file made
// and unlinked at once.
int OpenNamelessFile(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These errors mean O_TMPFILE is not supported here, so a named file is tried; others, such as a
  // refused permission, are returned as they are.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return fd;
  std::string name = folder + "/.spool-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0)
    ::unlink(name.c_str());
  return fd;
}

} // namespace

std::shared_ptr<CMediaSpool> CMediaSpool::Make(const std::string& folder) {
  if (folder.empty())
    return nullptr;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const int fd = OpenNamelessFile(folder);
  if (fd < 0)
    return nullptr;
  const int readFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (readFd < 0) {
    ::close(fd);
    return nullptr;
  }
  std::shared_ptr<const CMediaSource> source = CMediaSource::Adopt(readFd, folder, EMediaSourceKind::Spool);
  if (!source) {
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<CMediaSpool>(new CMediaSpool(fd, std::move(source)));
}

std::string CMediaSpool::DefaultFolder() {
  const std::string folder = UserCacheFolder();
  return folder.empty() ? "/var/tmp" : folder;
}

CMediaSpool::CMediaSpool(int writeFd, std::shared_ptr<const CMediaSource> source)
    : m_nWriteFd(writeFd), m_pSource(std::move(source)) {}

CMediaSpool::~CMediaSpool() {
  ::close(m_nWriteFd);
}

CMediaBytes CMediaSpool::Keep(const CMediaBytes& bytes) {
  if (!bytes.IsInMemory() || bytes.IsEmpty())
    return bytes;
  const std::vector<std::uint8_t>& memory = bytes.GetMemory();
  // Reserving the range atomically keeps parallel writers apart: 100 bytes, then 50, get offsets 0
  // and 100. A failed write leaves its range unused.
  const std::uint64_t offset = m_nEnd.fetch_add(memory.size());
  if (!WriteAllToFd(m_nWriteFd, memory.data(), memory.size(), offset))
    return bytes;
  CMediaDigest digest;
  digest.Add(memory);
  return CMediaBytes(m_pSource, offset, memory.size(), digest.Get());
}
