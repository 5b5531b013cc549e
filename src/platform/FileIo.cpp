#include "platform/FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Calls transfer(done) for the bytes from done on until length of them are moved, carrying on
// after short and interrupted calls; a call that moves nothing ends it early. The number of
// bytes moved, or -1 (errno set) on an error.
template <typename FTransfer> std::int64_t RepeatUntilDone(std::size_t length, FTransfer transfer) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = transfer(done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return -1;
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}
} // namespace

std::int64_t ReadFromFd(int fd, void* data, std::size_t length, std::optional<std::uint64_t> offset) {
  auto* bytes = static_cast<unsigned char*>(data);
  return RepeatUntilDone(length, [&](std::size_t done) {
    return offset ? ::pread(fd, bytes + done, length - done, static_cast<off_t>(*offset + done))
                  : ::read(fd, bytes + done, length - done);
  });
}

bool ReadAllFromFd(int fd, void* data, std::size_t length, std::optional<std::uint64_t> offset) {
  const std::int64_t got = ReadFromFd(fd, data, length, offset);
  if (got < 0)
    return false;
  if (static_cast<std::uint64_t>(got) == length)
    return true;
  errno = 0; // the file ended first
  return false;
}

bool WriteAllToFd(int fd, const void* data, std::size_t length, std::optional<std::uint64_t> offset) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // A write that takes nothing would take nothing again: it counts as a failure.
  return RepeatUntilDone(length, [&](std::size_t done) {
           return offset ? ::pwrite(fd, bytes + done, length - done, static_cast<off_t>(*offset + done))
                         : ::write(fd, bytes + done, length - done);
         }) == static_cast<std::int64_t>(length);
}

std::string FileErrorText(int error) {
  return error == kErrorNotRegularFile ? "not a regular file" : std::strerror(error);
}

int OpenRegularFile(const std::string& path, struct stat* info, ELinks links) {
  // Looked at before opening, so that a device's driver is never opened; the check after
  // opening catches a file put in its place meanwhile, and O_NONBLOCK keeps that open from
  // waiting on a FIFO.
  const bool follow = links == ELinks::Follow;
  struct stat status {};
  if ((follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0)
    return -1;
  if (S_ISLNK(status.st_mode)) {
    errno = ELOOP;
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : kErrorNotRegularFile;
    return -1;
  }
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0)
    return -1;
  int flags = 0;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || (flags = ::fcntl(fd, F_GETFL)) < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error =
        S_ISREG(status.st_mode) ? errno : (S_ISDIR(status.st_mode) ? EISDIR : kErrorNotRegularFile);
    ::close(fd);
    errno = error;
    return -1;
  }
  if (info != nullptr)
    *info = status;
  return fd;
}

bool ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::uint64_t maxBytes,
                     ELinks links) {
  bytes.clear();
  struct stat info {};
  const int fd = OpenRegularFile(path, &info, links);
  if (fd < 0)
    return false;
  int error = 0;
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    error = EFBIG;
  } else {
    try {
      bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
      error = ENOMEM;
    }
  }
  const std::int64_t done = error == 0 ? ReadFromFd(fd, bytes.data(), bytes.size()) : 0;
  if (done < 0)
    error = errno;
  ::close(fd);
  if (error != 0) {
    bytes.clear();
    bytes.shrink_to_fit();
    errno = error;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(done));
  return true;
}

std::string UserCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/')
    return std::string(xdg) + "/slidewright";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/')
    return std::string(home) + "/.cache/slidewright";
  return "";
}

std::string DescriptorPath(int fd) {
  std::string name = "/proc/self/fd/" + std::to_string(fd);
  struct stat viaName {
  }, own{};
  const bool same = ::stat(name.c_str(), &viaName) == 0 && ::fstat(fd, &own) == 0 &&
                    viaName.st_dev == own.st_dev && viaName.st_ino == own.st_ino;
  return same ? name : std::string();
}

namespace {

constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// Six letters or digits for a fresh name beside a file.
std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::string suffix(6, '0');
  for (char& c : suffix)
    c = kLetters[device() % (sizeof kLetters - 1)];
  return suffix;
}

// Whether the system would follow the link at path for this user: in a folder that everyone
// may write to and whose sticky bit is set, only links of this user or of the folder's owner.
bool MayFollow(const std::string& path, const struct stat& link) {
  struct stat folder {};
  if (::stat(FolderOf(path).c_str(), &folder) != 0)
    return false;
  const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The name path leads to once the symbolic links at its end are followed; a name where nothing
// is ends the walk. False (errno set) for too many links or one that may not be followed.
bool FollowLinks(std::string path, std::string& out) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      out = std::move(path);
      return true;
    }
    if (!MayFollow(path, info)) {
      errno = EACCES;
      return false;
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0)
      return false;
    if (static_cast<std::size_t>(length) == sizeof target) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string_view next(target, static_cast<std::size_t>(length));
    const auto slash = path.find_last_of('/');
    path = next.starts_with('/') || slash == std::string::npos
               ? std::string(next)
               : path.substr(0, slash + 1) + std::string(next);
  }
  errno = ELOOP;
  return false;
}

// Makes a rename into the folder durable; a folder that cannot be synced still holds the file.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

} // namespace

CReplacingFile::CReplacingFile(std::string path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!FollowLinks(path, m_strTarget))
      return;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
      OpenDirect(path);
      return;
    }
    struct stat found {};
    if (::lstat(m_strTarget.c_str(), &found) != 0 || found.st_mode != info.st_mode ||
        found.st_dev != info.st_dev || found.st_ino != info.st_ino) {
      // A regular file reached through a name that cannot be replaced (a link of /proc to a
      // removed file): it can only be written in place.
      OpenDirect(path);
      return;
    }
    // A folder stays: the file is made, but renaming it over the folder fails.
    m_bReplacing = S_ISREG(info.st_mode);
    m_nOldMode = info.st_mode & 07777;
    m_nOldUid = info.st_uid;
    m_nOldGid = info.st_gid;
  } else if (errno != ENOENT || !FollowLinks(path, m_strTarget)) {
    return;
  }
  if (!OpenUnnamed(FolderOf(m_strTarget)))
    OpenNamed();
}

CReplacingFile::~CReplacingFile() {
  const int saved = errno;
  if (m_nFd >= 0)
    ::close(m_nFd);
  if (!m_strTemp.empty())
    ::unlink(m_strTemp.c_str());
  errno = saved;
}

bool CReplacingFile::OpenUnnamed(const std::string& folder) {
  // Private until Commit gives it its permissions; a new file is made as any other would be.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, m_bReplacing ? 0600 : 0666);
  if (fd < 0)
    return false;
  // Without /proc the file could not be given its name.
  m_strWritePath = DescriptorPath(fd);
  if (m_strWritePath.empty()) {
    ::close(fd);
    return false;
  }
  m_nFd = fd;
  m_eKind = EKind::kUnnamed;
  return true;
}

bool CReplacingFile::OpenNamed() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = m_strTarget + "." + RandomSuffix();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_bReplacing ? 0600 : 0666);
    if (fd >= 0) {
      m_nFd = fd;
      m_strTemp = m_strWritePath = std::move(name);
      m_eKind = EKind::kNamed;
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  return false;
}

bool CReplacingFile::OpenDirect(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return false;
  m_nFd = fd;
  m_eKind = EKind::kDirect;
  // Writers that open the name get the same FIFO or device; through /proc a FIFO is not
  // opened a second time for its reader to see the end of the first.
  m_strWritePath = DescriptorPath(fd);
  if (m_strWritePath.empty())
    m_strWritePath = path;
  return true;
}

void CReplacingFile::CloseFd() {
  // The descriptor stays open: it keeps a file without a name alive, and a FIFO open for its
  // reader, until Commit.
  m_bHandedOver = true;
}

bool CReplacingFile::Complete(std::optional<unsigned> mode) {
  if (m_eKind == EKind::kNone) {
    errno = EBADF;
    return false;
  }
  if (m_eKind == EKind::kDirect)
    return true;
  // Where this user may not give the file away, it stays this user's.
  if (m_bReplacing && (m_nOldUid != ::geteuid() || m_nOldGid != ::getegid()) &&
      ::fchown(m_nFd, m_nOldUid, m_nOldGid) != 0)
    errno = 0;
  if (!mode && m_bReplacing)
    mode = m_nOldMode;
  if ((mode && ::fchmod(m_nFd, static_cast<mode_t>(*mode)) != 0) || ::fsync(m_nFd) != 0)
    return false;
  if (m_eKind == EKind::kUnnamed) {
    // Linked in under a fresh name beside the target, then renamed over it: a file cannot be
    // linked over another.
    for (int attempt = 0; attempt < kNameAttempts && m_strTemp.empty(); ++attempt) {
      std::string name = m_strTarget + "." + RandomSuffix();
      if (::linkat(AT_FDCWD, m_strWritePath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        m_strTemp = std::move(name);
      else if (errno != EEXIST)
        return false;
    }
    if (m_strTemp.empty())
      return false;
  }
  if (std::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0)
    return false;
  m_strTemp.clear();
  SyncFolder(FolderOf(m_strTarget));
  return true;
}

bool CReplacingFile::Commit(std::optional<unsigned> mode) {
  bool ok = Complete(mode);
  int error = errno;
  // What was written to a device may fail only now; a file was flushed before it was renamed.
  if (m_nFd >= 0 && ::close(std::exchange(m_nFd, -1)) != 0 && ok && m_eKind == EKind::kDirect) {
    ok = false;
    error = errno;
  }
  if (!m_strTemp.empty())
    ::unlink(std::exchange(m_strTemp, {}).c_str());
  m_eKind = EKind::kNone;
  errno = error;
  return ok;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t length,
                         std::optional<unsigned> mode) {
  CReplacingFile file(path);
  return file.IsOpen() && WriteAllToFd(file.Fd(), data, length) && file.Commit(mode);
}
