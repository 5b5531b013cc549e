/*
 * Checks the size of imported media and prepares the files that recordings go into. The size check
 * opens the file, takes its length from the open itself and returns a verdict with finished
 * message text. For a recording, ProposeRecordingPath picks a free name and
 * WriteEmptyRecordingFile then creates it; the proposal reserves nothing, so the create can still
 * fail if the name is taken in between.
 */
#include "platform/MediaFiles.h"

#include "platform/FileIo.h"
#include "platform/PathUtil.h"
#include "platform/StringTable.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kMegabyte = 1048576;

std::atomic<int> g_nRecordingCounter{0};

} // namespace

CMediaSizeCheck CheckMediaFileSize(const std::string& path, std::int64_t limitBytes, int messageResource,
                                   const std::string& captionText) {
  CMediaSizeCheck check;
  if (path.empty())
    return check;
  struct stat info {};
  const int fd = OpenRegularFile(path, &info);
  // Saved at once, because close and the text building below may overwrite errno before the
  // message needs it.
  const int error = errno;
  if (fd >= 0)
    ::close(fd);
  check.m_strCaption = FormatText(ResourceString(25), {captionText});
  if (fd < 0) {
    check.m_bFileError = true;
    check.m_strMessage = "Cannot open [" + FileNameOf(path) + "]: " + FileErrorText(error);
    return check;
  }
  // With a limit of 5 * 1048576 = 5242880 bytes, a file of 5242879 passes and one of 5242880 is
  // refused, with 5 as the limit in the message.
  if (static_cast<std::int64_t>(info.st_size) < limitBytes) {
    check.m_bAccepted = true;
    check.m_strCaption.clear();
    return check;
  }
  check.m_strMessage =
      FormatText(ResourceString(messageResource), {FileNameOf(path), std::to_string(limitBytes / kMegabyte)});
  return check;
}

const std::array<std::uint8_t, 58>& EmptyRecordingWav() {
  // Numbers are little-endian. The RIFF size 50 is 58 less the 8 bytes of tag and size; 0x88 0x58
  // 0x01 is 88200 bytes a second, 44100 * 2.
  static constexpr std::array<std::uint8_t, 58> kBytes = {
      'R', 'I', 'F', 'F', 50,   0,    0, 0, 'W',  'A',  'V',  'E',              // RIFF, size, form type
      'f', 'm', 't', ' ', 18,   0,    0, 0,                                     // format chunk
      1,   0,   1,   0,   0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0,   2, 0, 16, 0, // PCM mono 44100 Hz 16 bits
      0,   0,                                                                   // no extra format bytes
      'f', 'a', 'c', 't', 4,    0,    0, 0, 0,    0,    0,    0,                // no samples yet
      'd', 'a', 't', 'a', 0,    0,    0, 0};
  return kBytes;
}

bool WriteEmptyRecordingFile(const std::string& path) {
  // O_EXCL fails on an existing name, so the unlink below only follows a create made here.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  const auto& bytes = EmptyRecordingWav();
  const bool written = WriteAllToFd(fd, bytes.data(), bytes.size());
  // close can report a late write error, so its result counts too.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

std::string ProposeRecordingPath(const std::string& folder, const std::string& prefix) {
  const std::string base = AddBackslash(folder);
  for (;;) {
    // Numbers are used up even when skipped: if 1 and 2 exist, this call gives 3 and the next
    // starts at 4.
    const int number = ++g_nRecordingCounter;
    std::string path = base + FormatText(ResourceString(1), {prefix, std::to_string(number)});
    if (!FileExists(path))
      return path;
  }
}
