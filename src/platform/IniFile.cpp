/*
 * Keeps a settings file as its original lines grouped in sections, so that changing one value
 * leaves the other lines as they were, comments and unreadable ones included. Parse fills the
 * sections, Find and Set work on them, and Format joins the raw lines again. UpdateIniFile runs
 * the full cycle under a lock file: read, parse, let the caller change, then write a temporary
 * file that replaces the old one. The file helpers report failures through errno or its value, so
 * CFd preserves errno when its destructor closes.
 */
#include "IniFile.h"

#include "FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// Blank, a lone carriage return (a file edited on Windows) included.
bool IsBlank(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\r')
    raw.remove_suffix(1);
  return Trim(raw).empty();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// An open file descriptor, closed when it goes out of scope.
class CFd {
public:
  explicit CFd(int fd) : m_nFd(fd) {}
  ~CFd() {
    if (m_nFd >= 0) {
      const int saved = errno; // callers report the error of the call before
      ::close(m_nFd);
      errno = saved;
    }
  }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  int Get() const { return m_nFd; }
  // Closes now and reports the result of close.
  int Close() {
    const int result = ::close(m_nFd);
    // Marks the descriptor as gone, so the destructor does not close a number that may since
    // belong to another file.
    m_nFd = -1;
    return result;
  }

private:
  int m_nFd;
};

} // namespace

std::string CIniFile::Escape(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(value.size());
  for (const char c : value) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as below 0x20 and
    // pass through unchanged. Line breaks must be escaped because Parse splits at them; byte 0x1F
    // becomes \x1F.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\')
      text += "\\\\";
    else if (c == '\n')
      text += "\\n";
    else if (c == '\r')
      text += "\\r";
    else if (c == '\t')
      text += "\\t";
    else if (byte < 0x20 || byte == 0x7F)
      text += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    else
      text += c;
  }
  return text;
}

bool CIniFile::Unescape(std::string_view text, std::string& value) {
  value.clear();
  value.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      value += text[i];
      continue;
    }
    // A backslash at the very end escapes nothing and fails.
    if (++i == text.size())
      return false;
    switch (text[i]) {
    case '\\':
      value += '\\';
      break;
    case 'n':
      value += '\n';
      break;
    case 'r':
      value += '\r';
      break;
    case 't':
      value += '\t';
      break;
    case 'x': {
      // Both digits must exist: \x1F gives 1 * 16 + 15 = 31, while \x1 at the end of the text
      // fails.
      if (i + 2 >= text.size())
        return false;
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0)
        return false;
      value += static_cast<char>(high * 16 + low);
      i += 2;
      break;
    }
    default:
      return false;
    }
  }
  return true;
}

bool CIniFile::Parse(std::string_view text) {
  m_sections.clear();
  // Lines before the first header go to a section without name or header, so back() below is valid
  // from the start.
  m_sections.push_back({});
  bool bAllUnderstood = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    // raw keeps its carriage return for Format; only the view being interpreted loses it.
    std::string_view line = raw;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    const std::string_view trimmed = Trim(line);
    SLine entry{std::string(raw), {}, {}};
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
      m_sections.back().m_lines.push_back(std::move(entry));
    } else if (trimmed.front() == '[') {
      if (trimmed.size() < 2 || trimmed.back() != ']') {
        // The line is kept as text and opens no section, so the entries after it join the section
        // before.
        bAllUnderstood = false;
        m_sections.back().m_lines.push_back(std::move(entry));
        continue;
      }
      m_sections.push_back({std::string(Trim(trimmed.substr(1, trimmed.size() - 2))), std::string(raw), {}});
    } else {
      const std::size_t equals = line.find('=');
      const std::string_view name = equals == std::string_view::npos ? "" : Trim(line.substr(0, equals));
      // Spaces around the name go, but those of the value stay: "a = b" gives the value " b". A
      // line without an equals sign has an empty name here, which ends the test before substr.
      if (name.empty() || !Unescape(line.substr(equals + 1), entry.m_strValue)) {
        bAllUnderstood = false;
        entry.m_strValue.clear();
      } else {
        // Set only when the whole line was understood; an empty name makes Find and Set pass the
        // line over.
        entry.m_strName = name;
      }
      m_sections.back().m_lines.push_back(std::move(entry));
    }
  }
  return bAllUnderstood;
}

// Ends each line with a newline, so a file whose last line had none gains one.
std::string CIniFile::Format() const {
  std::string text;
  for (const SSection& section : m_sections) {
    if (!section.m_strHeader.empty())
      text += section.m_strHeader + '\n';
    for (const SLine& line : section.m_lines)
      text += line.m_strRaw + '\n';
  }
  return text;
}

// The first match in file order wins, also across sections of the same name. The pointer leads
// into this object, so it must not be kept across a later Parse or Set.
const std::string* CIniFile::Find(std::string_view section, std::string_view name) const {
  for (const SSection& candidate : m_sections) {
    if (!SameName(candidate.m_strName, section))
      continue;
    for (const SLine& line : candidate.m_lines)
      if (!line.m_strName.empty() && SameName(line.m_strName, name))
        return &line.m_strValue;
  }
  return nullptr;
}

void CIniFile::Set(std::string_view section, std::string_view name, std::string_view value) {
  if (m_sections.empty())
    m_sections.push_back({});
  // Only the value is escaped, so the name must hold no equals sign or line break.
  const std::string raw = std::string(name) + "=" + Escape(value);
  SSection* target = nullptr;
  bool bFound = false;
  for (SSection& candidate : m_sections) {
    if (!SameName(candidate.m_strName, section))
      continue;
    if (!target)
      target = &candidate;
    for (SLine& line : candidate.m_lines)
      if (!line.m_strName.empty() && SameName(line.m_strName, name)) {
        // Repeated entries are all changed, so none is left with the old value.
        line.m_strRaw = raw;
        line.m_strValue = value;
        bFound = true;
      }
  }
  if (bFound)
    return;
  if (!target) {
    // A blank line before the new header when the file has text before it.
    SSection& last = m_sections.back();
    const bool bEmptyFile = m_sections.size() == 1 && last.m_lines.empty();
    if (!bEmptyFile && (last.m_lines.empty() || !IsBlank(last.m_lines.back().m_strRaw)))
      last.m_lines.push_back({});
    m_sections.push_back({std::string(section), "[" + std::string(section) + "]", {}});
    // Taken after push_back, which may move the sections and leave last dangling.
    target = &m_sections.back();
  }
  // After the section's last non-blank line, so blank lines keep separating the sections.
  auto at = target->m_lines.end();
  while (at != target->m_lines.begin() && IsBlank((at - 1)->m_strRaw))
    --at;
  target->m_lines.insert(at, SLine{raw, std::string(name), std::string(value)});
}

// Returns 1 when the file was read, 0 when it does not exist, and -1 with the cause in errno when
// it cannot be read.
int ReadTextFile(const std::string& path, std::string& text) {
  text.clear();
  // A FIFO or a device in place of a settings file is refused, not waited on.
  CFd fd(OpenRegularFile(path));
  if (fd.Get() < 0)
    return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  char buffer[8192];
  for (;;) {
    const std::int64_t n = ReadFromFd(fd.Get(), buffer, sizeof buffer);
    if (n < 0)
      return -1;
    text.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buffer)
      return 1;
  }
}

int WriteTextFileAtomically(const std::string& path, const std::string& text) {
  const std::filesystem::path target(path);
  // The temporary file lies in the target's own folder, because rename cannot cross file systems.
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  std::string temp = folder + "/." + target.filename().string() + ".XXXXXX";
  CFd fd(::mkstemp(temp.data()));
  if (fd.Get() < 0)
    return errno;
  int error = 0;
  struct stat existing {};
  // mkstemp creates the file for its owner alone, so the permissions of an existing file are
  // carried over; a new file keeps the narrow ones.
  if (::stat(path.c_str(), &existing) == 0 && ::fchmod(fd.Get(), existing.st_mode & 07777) != 0)
    error = errno;
  if (error == 0 && !WriteAllToFd(fd.Get(), text.data(), text.size()))
    error = errno ? errno : EIO;
  // Flushed before the rename, or a crash could leave the name on a file without its contents.
  if (error == 0 && ::fsync(fd.Get()) != 0)
    error = errno;
  if (fd.Close() != 0 && error == 0)
    error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
    error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  // The rename itself reaches the disk with the folder.
  CFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new file is already in place, so a failure here is not reported.
  if (dir.Get() >= 0)
    ::fsync(dir.Get());
  return 0;
}

int UpdateIniFile(const std::string& link, const std::function<bool(CIniFile&)>& change) {
  // A settings file that is a symbolic link is rewritten where the link points, so the link
  // stays.
  std::string path = link;
  std::error_code linkError;
  if (std::filesystem::is_symlink(link, linkError))
    if (const auto real = std::filesystem::weakly_canonical(link, linkError); !linkError)
      path = real.string();
  const std::filesystem::path target(path);
  if (target.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error)
      return error.value();
  }
  // The lock is a file of its own, since the rename replaces the settings file and a lock on the
  // old one would not hold back a process that opens the new one. It stays on disk afterwards.
  CFd lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.Get() < 0)
    return errno;
  while (::flock(lock.Get(), LOCK_EX) != 0)
    if (errno != EINTR)
      return errno;

  // Read only once the lock is held, so that an update another process made through this function
  // during the wait is kept. A file that does not exist counts as empty text.
  std::string text;
  if (ReadTextFile(path, text) < 0)
    return errno ? errno : EIO;
  CIniFile ini;
  // The result is not needed: lines that were not understood are written back raw.
  ini.Parse(text);
  if (!change(ini))
    return 0;
  return WriteTextFileAtomically(path, ini.Format());
  // The lock goes with the descriptor.
}
