#include "platform/FileIo.h"

#include <cerrno>
#include <unistd.h>

bool WriteAllToFd(int fd, const void* data, std::size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, bytes + done, length - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

CReplacingFile::CReplacingFile(std::string path) : m_strPath(std::move(path)) {
  std::string temp = m_strPath + ".XXXXXX";
  m_nFd = ::mkstemp(temp.data());
  if (m_nFd >= 0)
    m_strTemp = std::move(temp);
}

CReplacingFile::~CReplacingFile() {
  CloseFd();
  if (!m_strTemp.empty())
    ::unlink(m_strTemp.c_str());
}

void CReplacingFile::CloseFd() {
  if (m_nFd >= 0)
    ::close(m_nFd);
  m_nFd = -1;
}

bool CReplacingFile::Commit(unsigned mode) {
  if (m_strTemp.empty())
    return false;
  const int fd = m_nFd >= 0 ? m_nFd : ::open(m_strTemp.c_str(), O_RDONLY | O_CLOEXEC);
  m_nFd = -1;
  // mkstemp makes the file private; what we write is meant to be used as any other file.
  bool ok = fd >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && ::fsync(fd) == 0;
  if (fd >= 0)
    ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(m_strTemp.c_str(), m_strPath.c_str()) == 0;
  if (!ok)
    return false; // the destructor removes the temporary file
  m_strTemp.clear();
  // Make the rename itself durable; a folder that cannot be synced still holds the new file.
  const auto slash = m_strPath.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : m_strPath.substr(0, slash));
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t length, unsigned mode) {
  CReplacingFile file(path);
  return file.IsOpen() && WriteAllToFd(file.Fd(), data, length) && file.Commit(mode);
}
