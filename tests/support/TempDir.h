#pragma once

#include <string>

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when destroyed.
class CTempDir {
public:
  CTempDir();
  ~CTempDir();
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return m_strPath; }
  std::string Path(const std::string& name) const { return m_strPath + "/" + name; }

private:
  std::string m_strPath;
};
