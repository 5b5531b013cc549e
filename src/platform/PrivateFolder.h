#pragma once

#include <cstdint>
#include <string>

// The folder for temporary files: $TMPDIR when set, else /tmp.
std::string TemporaryFolder();

// A new folder "emhXXXXXX" in TemporaryFolder() that only this user can enter, removed with
// all it holds when this goes out of scope. Path() is "" when it could not be made. The first
// one a process makes also clears away what killed runs left there (RemoveStaleTemporaries,
// older than a day).
class CPrivateFolder {
public:
  CPrivateFolder();
  CPrivateFolder(const CPrivateFolder&) = delete;
  CPrivateFolder& operator=(const CPrivateFolder&) = delete;
  ~CPrivateFolder();

  const std::string& Path() const { return m_strPath; }

private:
  std::string m_strPath;
};

// Removes this user's folders and files named "emh" and six more letters in folder that were
// last changed more than maxAgeSeconds ago: what a process that was killed left of its private
// folders and temporary files. Links and what other users own are left alone.
void RemoveStaleTemporaries(const std::string& folder, std::int64_t maxAgeSeconds);
