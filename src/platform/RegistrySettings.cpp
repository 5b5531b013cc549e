/*
 * Stores named preferences as text in an INI file, guided by a table that gives each name its
 * kind, range and a function for its initial value. Reads and writes first pass InitialiseOnce,
 * which adds missing names once per file path in a process; a read then parses the file afresh,
 * and a write goes through UpdateIniFile. The number calls sit on top of the string calls. Ranges
 * are not enforced when reading or writing: a caller asks IsAcceptedNumber, as GetUsableBitRate
 * does. The set of initialised paths is shared by all objects under a mutex.
 */
#include "RegistrySettings.h"

#include "IniFile.h"
#include "ProgramPath.h"
#include "StringTable.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace {
// Unset and empty variables both give "", so the callers treat them alike.
std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Falls back from $HOME to the password database and then to "/", so the result is never empty and
// paths can be built on it.
std::string HomeFolder() {
  std::string home = EnvValue("HOME");
  if (home.empty())
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
      home = entry->pw_dir;
  return home.empty() ? "/" : home;
}

std::string ConfigFolder() {
  const std::string config = EnvValue("XDG_CONFIG_HOME");
  // A relative value is ignored, as the XDG convention asks; otherwise the settings file would
  // depend on the current directory.
  return !config.empty() && config.front() == '/' ? config : HomeFolder() + "/.config";
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  // The error code form makes a missing or unreachable path count as no folder instead of
  // throwing.
  return !path.empty() && std::filesystem::is_directory(path, error);
}

// One of the user's folders as the desktop names it in user-dirs.dirs (XDG_PICTURES_DIR,
// XDG_MUSIC_DIR, ...), else ~/fallbackName, else the home folder itself.
std::string UserFolder(std::string_view key, const char* fallbackName) {
  const std::string home = HomeFolder();
  std::string text;
  if (ReadTextFile(ConfigFolder() + "/user-dirs.dirs", text) > 0) {
    std::string_view rest = text;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      // On a last line without a newline, end is npos and substr takes all that is left; the next
      // statement then empties rest and ends the loop.
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      // rfind from position 0 tests only the start, so the key must be followed directly by the
      // equals sign and quote. Comment lines and longer keys fail here.
      if (!line.starts_with(key) || line.substr(key.size()).rfind("=\"", 0) != 0 || !line.ends_with('"'))
        continue;
      // The 3 stands for the equals sign and both quotes. For XDG_MUSIC_DIR="$HOME/Music" the line
      // has 27 characters and the key 13, so 11 are taken from position 15.
      std::string_view value = line.substr(key.size() + 2, line.size() - key.size() - 3);
      std::string path =
          value.starts_with("$HOME") ? home + std::string(value.substr(5)) : std::string(value);
      // Without this, "$HOME/" would not compare equal to the home folder below.
      while (path.size() > 1 && path.back() == '/')
        path.pop_back();
      // In user-dirs.dirs, an entry pointing at the home folder means the folder is switched off,
      // so the search goes on and may end at the fallback name.
      if (IsFolder(path) && path != home)
        return path;
    }
  }
  const std::string named = home + "/" + fallbackName;
  return IsFolder(named) ? named : home;
}

std::string Empty() {
  return "";
}
std::string Number(int value) {
  return std::to_string(value);
}

// The smallest 32-bit signed number, -2147483648: the lower bound of what ReadDword takes.
constexpr std::int64_t kMinInt = -0x80000000LL;
using SValue = CRegistrySettings::SValue;

// The table of values, in the order the listing shows them. Number ranges are those the
// preference pages accept; the initial limits lie well inside them.
const std::array kValues = {
    SValue{"UserFirstName", CRegistrySettings::kString, 0, 0, Empty},
    SValue{"UserLastName", CRegistrySettings::kString, 0, 0, Empty},
    SValue{"UserName", CRegistrySettings::kString, 0, 0, Empty},
    SValue{"UserEmail", CRegistrySettings::kString, 0, 0, Empty},
    SValue{"UserCompany", CRegistrySettings::kString, 0, 0, Empty},
    SValue{"ProgramPath", CRegistrySettings::kString, 0, 0, [] { return ProgramPath(); }},
    SValue{"WorkingFolder", CRegistrySettings::kString, 0, 0,
           [] { return UserFolder("XDG_DOCUMENTS_DIR", "Documents"); }},
    SValue{"ProjectTemplateFolder", CRegistrySettings::kString, 0, 0,
           [] { return ProgramPath() + "/Templates"; }},
    SValue{"AudioTemplateFolder", CRegistrySettings::kString, 0, 0,
           [] { return ProgramPath() + "/Audio Samples"; }},
    SValue{"PictureFolder", CRegistrySettings::kString, 0, 0,
           [] { return UserFolder("XDG_PICTURES_DIR", "Pictures"); }},
    SValue{"SoundFolder", CRegistrySettings::kString, 0, 0,
           [] { return UserFolder("XDG_MUSIC_DIR", "Music"); }},
    // 0: the warning before importing images is shown (and its box on the preference page
    // agrees, which a missing value would not).
    SValue{"ThumbnailImportWarning", CRegistrySettings::kNumber, 0, 1, [] { return Number(0); }},
    SValue{"BitRate", CRegistrySettings::kNumber, 16, 128, [] { return Number(24); }},
    SValue{"JpgQuality", CRegistrySettings::kNumber, 0, 100, [] { return Number(80); }},
    SValue{"MaxCanvasWidth", CRegistrySettings::kNumber, 1, 1600, [] { return Number(1600); }},
    SValue{"MaxCanvasHeight", CRegistrySettings::kNumber, 1, 1200, [] { return Number(1200); }},
    SValue{"MaxBgAudioSize", CRegistrySettings::kNumber, 0, 50, [] { return Number(10); }},
    SValue{"MaxBgImageSize", CRegistrySettings::kNumber, 1, 50, [] { return Number(5); }},
    SValue{"MaxFrameAudioSize", CRegistrySettings::kNumber, 1, 50, [] { return Number(5); }},
    SValue{"MaxFrameImageSize", CRegistrySettings::kNumber, 1, 50, [] { return Number(5); }},
    SValue{"MaxFrameDuration", CRegistrySettings::kNumber, 0, 2000, [] { return Number(300); }},
    SValue{"MaxRecordDuration", CRegistrySettings::kNumber, 1, 600, [] { return Number(60); }},
    SValue{"ResizeImages", CRegistrySettings::kNumber, 0, 1, [] { return Number(0); }},
    SValue{"ShowWizard", CRegistrySettings::kNumber, 0, 1, [] { return Number(1); }},
    SValue{"ScreenDpi", CRegistrySettings::kNumber, 1, 1200, [] { return Number(96); }},
    SValue{"ServiceRequestUrl", CRegistrySettings::kString, 0, 0,
           [] { return std::string("http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp"); }},
    SValue{"PrintsPurchaseUrl", CRegistrySettings::kString, 0, 0,
           [] { return std::string("http://127.0.0.1:8080/prints"); }},
    SValue{"PlayerCabinetHost", CRegistrySettings::kString, 0, 0,
           [] { return std::string("http://127.0.0.1:8080"); }},
    SValue{"PlayerDownloadHost", CRegistrySettings::kString, 0, 0,
           [] { return std::string("http://127.0.0.1:8080"); }},
    // The pages of Help's "Visit Korvel OnLine" and "Get New Downloads OnLine": a web address, or
    // a page below the data folder; empty hides the command.
    SValue{"HomePageUrl", CRegistrySettings::kString, 0, 0,
           [] { return std::string(ResourceString(61466)); }},
    SValue{"DownloadsPageUrl", CRegistrySettings::kString, 0, 0,
           [] { return std::string(ResourceString(61467)); }},
    // 1 lets requests to the hosting service go over plain http to other machines than this one
    // (the account's password travels in them); https is always allowed.
    SValue{"AllowPlainHttp", CRegistrySettings::kNumber, 0, 1, [] { return Number(0); }},
    // 1 puts a video of the album (NAME.mp4) beside the movie published to a folder.
    SValue{"PublishVideo", CRegistrySettings::kNumber, 0, 1, [] { return Number(1); }},
};

// A name the file can hold as it is.
bool IsStorableName(std::string_view name) {
  // In INI text a leading bracket would read as a section and a leading ';' or '#' as a comment.
  // An '=' would end the name early, and a line break would split the entry.
  if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '[' ||
      name.front() == ';' || name.front() == '#')
    return false;
  for (const char c : name)
    if (c == '=' || static_cast<unsigned char>(c) < 0x20)
      return false;
  return true;
}

// The files this process has already initialised.
std::mutex g_initialisedLock;
// Keyed by the path text as given, so two spellings of one file count as two entries. Guarded by
// g_initialisedLock.
std::set<std::string> g_initialised;
} // namespace

// The span views a static table, so it and the rows FindValue points to stay valid while the
// program runs.
std::span<const CRegistrySettings::SValue> CRegistrySettings::GetValueTable() {
  return kValues;
}

const CRegistrySettings::SValue* CRegistrySettings::FindValue(std::string_view name) {
  for (const SValue& value : kValues) {
    // Equal lengths are required first, which keeps the index below within both names.
    if (value.m_strName.size() != name.size())
      continue;
    bool bSame = true;
    for (std::size_t i = 0; i < name.size() && bSame; ++i)
      bSame = std::tolower(static_cast<unsigned char>(name[i])) ==
              std::tolower(static_cast<unsigned char>(value.m_strName[i]));
    if (bSame)
      return &value;
  }
  return nullptr;
}

bool CRegistrySettings::IsAcceptedNumber(const SValue& value, std::int64_t number) {
  if (value.m_kind != kNumber || number < value.m_nMin || number > value.m_nMax)
    return false;
  // The range alone would let through rates between the listed steps: 40 lies within 16 to 128 but
  // is refused.
  if (value.m_strName == "BitRate")
    return number == 16 || number == 24 || number == 32 || number == 64 || number == 96 || number == 128;
  return true;
}

std::string CRegistrySettings::DefaultFilePath() {
  const std::string named = EnvValue("SLIDEWRIGHT_CONFIG");
  // Unlike XDG_CONFIG_HOME, this value is used as it stands, relative or not.
  return named.empty() ? ConfigFolder() + "/slidewright/settings.ini" : named;
}

CRegistrySettings::CRegistrySettings() : CRegistrySettings(DefaultFilePath()) {}

CRegistrySettings::CRegistrySettings(std::string strFile, bool bInitialise)
    : m_strFile(std::move(strFile)), m_bInitialise(bInitialise) {}

void CRegistrySettings::InitialiseOnce() const {
  if (!m_bInitialise)
    return;
  {
    std::lock_guard guard(g_initialisedLock);
    // insert reports false for a path already in the set, so one caller per path goes on to
    // Initialise. The lock is released before the file work starts.
    if (!g_initialised.insert(m_strFile).second)
      return;
  }
  // A failure is not retried at every access; reads then give "" and -1 as for any value
  // that cannot be read.
  const_cast<CRegistrySettings*>(this)->Initialise();
}

int CRegistrySettings::Initialise() {
  return UpdateIniFile(m_strFile, [](CIniFile& ini) {
    bool bChanged = false;
    for (const SValue& value : kValues)
      if (!ini.Find(kSettingsSection, value.m_strName)) {
        // The initial value is computed only for a missing name and then stored as text. A
        // ProgramPath already in the file therefore does not follow a later change of the
        // environment.
        ini.Set(kSettingsSection, value.m_strName, value.m_pInitial());
        bChanged = true;
      }
    // Tells UpdateIniFile whether the contents differ from what it loaded.
    return bChanged;
  });
}

std::string CRegistrySettings::ReadString(std::string_view name) const {
  InitialiseOnce();
  std::string text;
  // A missing, unreadable or empty file ends here alike, so a caller cannot tell these from a
  // value stored as "".
  if (ReadTextFile(m_strFile, text) <= 0)
    return "";
  CIniFile ini;
  ini.Parse(text);
  const std::string* value = ini.Find(kSettingsSection, name);
  // Returned as a copy, because the parsed ini ends with this call.
  return value ? *value : "";
}

std::int32_t CRegistrySettings::ReadDword(std::string_view name) const {
  const std::string text = ReadString(name);
  std::string_view digits = text;
  // from_chars does not skip leading blanks, and trailing ones would fail the check that the whole
  // text was used.
  while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
    digits.remove_prefix(1);
  while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t'))
    digits.remove_suffix(1);
  std::int64_t number = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, number);
  // ptr must reach the end, so "24x" is refused although 24 was read; a number too long for 64
  // bits sets ec. A stored -1 looks the same to the caller as a failure.
  if (digits.empty() || ec != std::errc() || ptr != end || number < kMinInt || number > 0xFFFFFFFFLL)
    return -1;
  // Going through the unsigned type keeps the low 32 bits: 4294967294 comes back as -2, while 24
  // stays 24.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

int CRegistrySettings::WriteString(std::string_view name, std::string_view value) {
  // Tested before InitialiseOnce, so a refused name leaves the file untouched and does not create
  // it.
  if (!IsStorableName(name))
    return EINVAL;
  InitialiseOnce();
  return UpdateIniFile(m_strFile, [&](CIniFile& ini) {
    const std::string* old = ini.Find(kSettingsSection, name);
    // Writing the value already there is reported as no change.
    if (old && *old == value)
      return false;
    ini.Set(kSettingsSection, name, value);
    return true;
  });
}

// Stored as signed decimal text without a range check, so any 32-bit value written reads back the
// same.
int CRegistrySettings::WriteDword(std::string_view name, std::int32_t value) {
  return WriteString(name, std::to_string(value));
}

int CRegistrySettings::GetUsableBitRate() const {
  const int bitRate = GetBitRate();
  const SValue* row = FindValue("BitRate");
  // A missing or unreadable rate arrives as -1, fails the range test and gives 0. A stored 48 also
  // gives 0, while 96 is returned as it is.
  return row != nullptr && IsAcceptedNumber(*row, bitRate) ? bitRate : 0;
}
