#include "platform/PrivateFolder.h"

#include "platform/PathUtil.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

CPrivateFolder::CPrivateFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = AddBackslash(base != nullptr && *base != '\0' ? base : "/tmp") + "emhXXXXXX";
  if (::mkdtemp(pattern.data()) != nullptr)
    m_strPath = std::move(pattern);
}

CPrivateFolder::~CPrivateFolder() {
  if (!m_strPath.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_strPath, ignored);
  }
}
