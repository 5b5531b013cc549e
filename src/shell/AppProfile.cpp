/*
 * Keeps window placement and the recent project list in sections of one settings file. Nothing is
 * cached: a read parses the whole file anew, and a write goes through UpdateIniFile with a
 * function that changes only its own entries. The recent list is always rewritten as a whole, from
 * a list that was read just before.
 */
#include "shell/AppProfile.h"

#include "platform/IniFile.h"
#include "platform/RegistrySettings.h"

#include <algorithm>
#include <charconv>

namespace {
CIniFile ReadIni(const std::string& file) {
  CIniFile ini;
  std::string text;
  // A file that cannot be read gives an empty set of values, so callers get their fallbacks.
  if (ReadTextFile(file, text) == 1)
    ini.Parse(text);
  return ini;
}

// Indexes start at 0 but names at 1: index 0 is "File1".
std::string RecentName(std::size_t index) {
  return "File" + std::to_string(index + 1);
}
} // namespace

CAppProfile::CAppProfile() : m_strFile(CRegistrySettings::DefaultFilePath()) {}

CAppProfile::CAppProfile(std::string file) : m_strFile(std::move(file)) {}

int CAppProfile::GetInt(std::string_view section, std::string_view name, int fallback) const {
  const CIniFile ini = ReadIni(m_strFile);
  const std::string* text = ini.Find(section, name);
  if (text == nullptr)
    return fallback;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be a number that fits: "12px" stops before the end, and "99999999999" is
  // out of range for an int, so both give the fallback.
  if (text->empty() || error != std::errc() || end != text->data() + text->size())
    return fallback;
  return value;
}

void CAppProfile::WriteInt(std::string_view section, std::string_view name, int value) {
  UpdateIniFile(m_strFile, [&](CIniFile& ini) {
    ini.Set(section, name, std::to_string(value));
    return true;
  });
}

void CAppProfile::WritePlacement(const CPlacement& placement) {
  UpdateIniFile(m_strFile, [&](CIniFile& ini) {
    ini.Set(kSettingsSection, "window maximized", placement.m_bMaximized ? "1" : "0");
    ini.Set(kSettingsSection, "main_top", std::to_string(placement.m_nTop));
    ini.Set(kSettingsSection, "main_bottom", std::to_string(placement.m_nBottom));
    ini.Set(kSettingsSection, "main_left", std::to_string(placement.m_nLeft));
    ini.Set(kSettingsSection, "main_right", std::to_string(placement.m_nRight));
    return true;
  });
}

std::vector<std::string> CAppProfile::RecentFiles() const {
  const CIniFile ini = ReadIni(m_strFile);
  std::vector<std::string> files;
  for (std::size_t i = 0; i < kRecentFileCount; ++i) {
    if (const std::string* path = ini.Find(kRecentSection, RecentName(i)); path != nullptr && !path->empty())
      files.push_back(*path);
  }
  return files;
}

void CAppProfile::AddRecentFile(const std::string& path) {
  if (path.empty())
    return;
  WriteRecentFiles(WithRecentFile(RecentFiles(), path, kRecentFileCount));
}

void CAppProfile::RemoveRecentFile(const std::string& path) {
  std::vector<std::string> files = RecentFiles();
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  WriteRecentFiles(files);
}

void CAppProfile::WriteRecentFiles(const std::vector<std::string>& files) {
  UpdateIniFile(m_strFile, [&](CIniFile& ini) {
    // All the slots are written, with empty text past the end of the list; otherwise a removed
    // project would survive in the last slot. RecentFiles skips the empty ones.
    for (std::size_t i = 0; i < kRecentFileCount; ++i)
      ini.Set(kRecentSection, RecentName(i), i < files.size() ? files[i] : std::string());
    return true;
  });
}

// Removing path before inserting it moves a known project to the front: opening b in a, b, c gives
// b, a, c.
std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path, int count) {
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.insert(files.begin(), path);
  if (files.size() > static_cast<std::size_t>(count))
    files.resize(static_cast<std::size_t>(count));
  return files;
}
