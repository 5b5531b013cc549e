#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct stat;

// Reads up to length bytes from the file descriptor into data: from its file position, or at
// offset when one is given (the file position then stays where it is). Carries on after short
// reads and interrupted calls until length bytes are in or the file ends. The number of bytes
// read, fewer than length only where the file ends; -1 (errno set) on an error.
std::int64_t ReadFromFd(int fd, void* data, std::size_t length,
                        std::optional<std::uint64_t> offset = std::nullopt);
// Reads exactly length bytes (see ReadFromFd). False on an error (errno set) or when the file
// ends first (errno 0).
bool ReadAllFromFd(int fd, void* data, std::size_t length,
                   std::optional<std::uint64_t> offset = std::nullopt);

// Writes all length bytes to the file descriptor: at its file position, or at offset when one is
// given (the file position then stays where it is). Carries on after short writes and
// interrupted calls. False on any error.
bool WriteAllToFd(int fd, const void* data, std::size_t length,
                  std::optional<std::uint64_t> offset = std::nullopt);

// The errno value the readers of outside files give for a path that names a FIFO, a device or
// a socket: reading one could wait for ever, so it is refused before anything is read. It lies
// outside the range of the system's error numbers.
constexpr int kErrorNotRegularFile = 0x10000;

// An error number as words for messages: the system's text, "not a regular file" for
// kErrorNotRegularFile.
std::string FileErrorText(int error);

// Whether a symbolic link at a path is followed, or refused (ELOOP) as for the program's own
// files in a folder of its own (cache entries), where a link planted in their place must reach
// nothing.
enum class ELinks { Follow, Refuse };

// Opens a file (following links, unless refused) for reading when it is a regular file. A FIFO
// or a device is refused without waiting for a writer and without opening its driver. The
// descriptor (close-on-exec, reads block as usual), or -1 with errno set: EISDIR for a folder,
// kErrorNotRegularFile for anything else that is not a regular file, ELOOP for a refused link,
// else what open gave. info, when given, receives the status of the file that was opened.
int OpenRegularFile(const std::string& path, struct stat* info = nullptr, ELinks links = ELinks::Follow);

// Reads a whole regular file (see OpenRegularFile) of at most maxBytes bytes; a file that
// shrinks while it is read gives what was there. False (bytes empty) with errno set when it
// cannot be opened or read, EFBIG when it is larger than maxBytes.
bool ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                     std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max(),
                     ELinks links = ELinks::Follow);

// The program's folder under the user's cache folder: $XDG_CACHE_HOME/slidewright, else
// $HOME/.cache/slidewright; "" when neither variable holds an absolute path.
std::string UserCacheFolder();

// "/proc/self/fd/N" when that name reaches the open file fd (in this process, and in a child
// that has it under the same number), else "" (no /proc).
std::string DescriptorPath(int fd);

// A file written whole before it takes the place of path, so a failed or interrupted write
// never leaves a partial file under path nor harms the file that was there.
//
// The new content goes into a file without a name in path's folder (O_TMPFILE) that Commit
// links in beside path and renames over it: a process killed while writing leaves nothing
// behind. Where the file system refuses such files, a named temporary file beside path
// (path.XXXXXX) is used instead, removed on every path the process lives through.
//
// A symbolic link at path is followed: the file it names is replaced (or, when the link
// dangles, created) and the link stays. A link another user put in a shared folder such as
// /tmp (sticky and writable by all) is refused (EACCES), as the system's protection of such
// links would refuse it. A FIFO or a device at path (/dev/stdout, /dev/null) is
// written directly, never replaced; opening a FIFO waits for its reader. A folder is refused.
class CReplacingFile {
public:
  explicit CReplacingFile(std::string path);
  CReplacingFile(const CReplacingFile&) = delete;
  CReplacingFile& operator=(const CReplacingFile&) = delete;
  ~CReplacingFile();

  // False (errno set) when the file could not be created or opened: the folder is missing or
  // read-only, path is a folder.
  bool IsOpen() const { return m_eKind != EKind::kNone; }
  // The descriptor to write the content to; -1 after CloseFd.
  int Fd() const { return m_bHandedOver ? -1 : m_nFd; }
  // Hands the writing over to a writer that opens TempPath() by name (and truncates it); the
  // descriptor is not written any more.
  void CloseFd();
  // The name the content can be written through instead of Fd(): the temporary file, or
  // /proc/self/fd/N of the file without a name or of the device.
  const std::string& TempPath() const { return m_strWritePath; }

  // Completes the file. A file that is replaced keeps its permissions (and its owner and
  // group where this user may give them); a new file gets 0666 less the umask; mode, when
  // given, sets the permissions instead. The file is flushed to disk and takes path's place.
  // A device or FIFO is only closed. False (errno set, the temporary file removed) when any
  // step fails.
  bool Commit(std::optional<unsigned> mode = std::nullopt);

private:
  enum class EKind { kNone, kUnnamed, kNamed, kDirect };

  bool OpenUnnamed(const std::string& folder);
  bool OpenNamed();
  bool OpenDirect(const std::string& path);
  bool Complete(std::optional<unsigned> mode);

  EKind m_eKind = EKind::kNone;
  std::string m_strTarget;    // the name that is replaced, links followed
  std::string m_strTemp;      // the named temporary file, while it exists
  std::string m_strWritePath; // see TempPath
  int m_nFd = -1;
  bool m_bHandedOver = false;
  bool m_bReplacing = false; // a regular file is at m_strTarget
  unsigned m_nOldMode = 0;   // its permissions, owner and group
  unsigned m_nOldUid = 0;
  unsigned m_nOldGid = 0;
};

// Writes a whole file through CReplacingFile: path holds either its previous content or all of
// data, never a part. False when any step fails.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t length,
                         std::optional<unsigned> mode = std::nullopt);
