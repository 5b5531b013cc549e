/*
 * mkdtemp picks the name and creates the folder in one step, and the object's lifetime then bounds
 * the folder's.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

CTempDir::CTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/slidewright-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, NUL-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data()))
    throw std::runtime_error("cannot create a temporary folder from " + pattern);
  m_strPath = buffer.data();
}

CTempDir::~CTempDir() {
  // With an error_code, remove_all reports file errors without throwing, which a destructor must
  // not do.
  std::error_code ignored;
  std::filesystem::remove_all(m_strPath, ignored);
}
