#pragma once

#include <cstddef>

// Writes all length bytes to the file descriptor, carrying on after short writes and
// interrupted calls. False on any error.
bool WriteAllToFd(int fd, const void* data, std::size_t length);

#include <string>

// A file written whole before it takes the place of path: it is created beside path under a
// temporary name and renamed over path only by Commit, so a failed or interrupted write never
// leaves a partial file under path nor harms the file that was there. Uncommitted, the
// temporary file is removed when this goes out of scope.
class CReplacingFile {
public:
  explicit CReplacingFile(std::string path);
  CReplacingFile(const CReplacingFile&) = delete;
  CReplacingFile& operator=(const CReplacingFile&) = delete;
  ~CReplacingFile();

  // False when the temporary file could not be created (the folder is missing or read-only).
  bool IsOpen() const { return !m_strTemp.empty(); }
  // The temporary file's descriptor, open for writing; callers may instead close it
  // (CloseFd) and write the temporary path by name.
  int Fd() const { return m_nFd; }
  void CloseFd();
  const std::string& TempPath() const { return m_strTemp; }

  // Gives the file its permissions (an ordinary document, rw-r--r--, unless told otherwise),
  // flushes it to disk and renames it over path. False (and the temporary file removed) when
  // any step fails.
  bool Commit(unsigned mode = 0644);

private:
  std::string m_strPath;
  std::string m_strTemp;
  int m_nFd = -1;
};

// Writes a whole file through CReplacingFile: path holds either its previous content or all of
// data, never a part. False when any step fails.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t length, unsigned mode = 0644);
