#include "publish/AlbumFolder.h"

#include "platform/FileIo.h"
#include "platform/PathUtil.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// A temporary name beside the files: short whatever the final name's length, and fresh.
std::string TemporaryName() {
  unsigned char bytes[8] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Fall back on what differs between calls; O_EXCL still refuses a name in use.
    static unsigned counter = 0;
    const auto mix = static_cast<unsigned long long>(::getpid()) << 32 | ++counter;
    std::memcpy(bytes, &mix, sizeof bytes);
  }
  std::string name = ".sw";
  for (const unsigned char b : bytes) {
    name += "0123456789abcdef"[b >> 4];
    name += "0123456789abcdef"[b & 15];
  }
  return name + ".tmp";
}

} // namespace

bool CAlbumFolder::IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

CAlbumFolder::~CAlbumFolder() {
  Close();
}

void CAlbumFolder::Close() {
  if (m_nFd >= 0)
    ::close(m_nFd);
  m_nFd = -1;
}

bool CAlbumFolder::OpenChosen(const std::string& path, std::string& error) {
  Close();
  m_strPath = path;
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored); // a failure shows when it is opened
  m_nFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_nFd < 0) {
    error = "cannot open the folder " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool CAlbumFolder::OpenSubfolder(const std::string& name, CAlbumFolder& sub, std::string& error) const {
  sub.Close();
  sub.m_strPath = AddBackslash(m_strPath) + name;
  if (!IsPlainName(name)) {
    error = "\"" + name + "\" cannot name a folder";
    return false;
  }
  if (::mkdirat(m_nFd, name.c_str(), 0755) != 0 && errno != EEXIST) {
    error = "cannot make the folder " + sub.m_strPath + ": " + std::strerror(errno);
    return false;
  }
  sub.m_nFd = ::openat(m_nFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub.m_nFd >= 0)
    return true;
  const int openError = errno;
  struct stat info {};
  if (::fstatat(m_nFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
    error = sub.m_strPath + " is a symbolic link; publishing writes only into real folders";
  else if (openError == ENOTDIR)
    error = sub.m_strPath + " is not a folder";
  else
    error = "cannot open the folder " + sub.m_strPath + ": " + std::strerror(openError);
  return false;
}

bool CAlbumFolder::WriteFile(const std::string& name, const void* data, std::size_t length,
                             std::string& error, unsigned mode) const {
  CAlbumFile file(*this, name);
  if (!file.IsOpen() || !WriteAllToFd(file.Fd(), data, length) || !file.Commit(mode)) {
    error = "cannot write " + file.Path() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void CAlbumFolder::Remove(const std::string& name) const {
  if (IsPlainName(name))
    ::unlinkat(m_nFd, name.c_str(), 0);
}

CAlbumFile::CAlbumFile(const CAlbumFolder& folder, std::string name)
    : m_nFolderFd(folder.Fd()), m_strFolderPath(folder.Path()), m_strName(std::move(name)) {
  if (m_nFolderFd < 0 || !CAlbumFolder::IsPlainName(m_strName)) {
    errno = EINVAL;
    return;
  }
  for (int attempt = 0; attempt < 8 && m_nFd < 0; ++attempt) {
    std::string temp = TemporaryName();
    m_nFd = ::openat(m_nFolderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_nFd >= 0)
      m_strTemp = std::move(temp);
    else if (errno != EEXIST)
      return;
  }
}

std::string CAlbumFile::Path() const {
  return AddBackslash(m_strFolderPath) + m_strName;
}

CAlbumFile::~CAlbumFile() {
  if (m_nFd >= 0)
    ::close(m_nFd);
  if (!m_strTemp.empty())
    ::unlinkat(m_nFolderFd, m_strTemp.c_str(), 0);
}

bool CAlbumFile::Commit(unsigned mode) {
  if (m_nFd < 0)
    return false;
  // The temporary file is private until it is complete; what is published is for anyone to read.
  bool ok = ::fchmod(m_nFd, static_cast<mode_t>(mode)) == 0 && ::fsync(m_nFd) == 0;
  ok = ::close(m_nFd) == 0 && ok;
  m_nFd = -1;
  // Renaming replaces whatever has the name, a link included, and never writes through it.
  if (!ok || ::renameat(m_nFolderFd, m_strTemp.c_str(), m_nFolderFd, m_strName.c_str()) != 0)
    return false; // the destructor removes the temporary file
  m_strTemp.clear();
  ::fsync(m_nFolderFd); // the rename made durable; a folder that cannot be synced still holds the file
  return true;
}
