/*
 * Provides scratch folders that live as long as their object, and sweeps up old ones. The first
 * object made in a process runs the sweep before creating its own folder; later ones skip it. An
 * empty path marks a failed creation, and the destructor then removes nothing.
 */
#include "platform/PrivateFolder.h"

#include "platform/PathUtil.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char* kPrefix = "emh";
constexpr std::size_t kNameLength = 9; // the prefix and mkdtemp's six letters
constexpr std::int64_t kStaleSeconds = 24 * 60 * 60;

} // namespace

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

CPrivateFolder::CPrivateFolder() {
  const std::string base = TemporaryFolder();
  static std::once_flag swept;
  std::call_once(swept, [&base] { RemoveStaleTemporaries(base, kStaleSeconds); });
  std::string pattern = AddBackslash(base) + kPrefix + "XXXXXX";
  // mkdtemp writes the chosen letters over the X's in pattern, so the path is kept only after it
  // succeeds.
  if (::mkdtemp(pattern.data()) != nullptr)
    m_strPath = std::move(pattern);
}

CPrivateFolder::~CPrivateFolder() {
  if (!m_strPath.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_strPath, ignored);
  }
}

void RemoveStaleTemporaries(const std::string& folder, std::int64_t maxAgeSeconds) {
  const std::int64_t now = std::time(nullptr);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != kNameLength || !name.starts_with(kPrefix))
      continue;
    struct stat info {};
    // lstat looks at a link itself, so a link is neither folder nor regular file and is passed
    // over.
    if (::lstat(it->path().c_str(), &info) != 0 || info.st_uid != ::geteuid() ||
        !(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)) || now - info.st_mtime <= maxAgeSeconds)
      continue;
    // A separate error code, so that one failed removal does not end the loop.
    std::error_code ignored;
    std::filesystem::remove_all(it->path(), ignored);
  }
}
