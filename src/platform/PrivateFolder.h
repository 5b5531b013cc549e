#pragma once

#include <string>

// A new folder under $TMPDIR (else /tmp) that only this user can enter, removed with all it
// holds when this goes out of scope. Path() is "" when it could not be made.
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
