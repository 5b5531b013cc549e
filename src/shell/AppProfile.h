#pragma once

#include <string>
#include <string_view>
#include <vector>

class CIniFile;

// The program's own per-user values beside the preferences, in sections of the settings file:
// the main window's placement (section "Settings") and the recently used projects (section
// "Recent File List"). Read at each use like every setting; written atomically.
class CAppProfile {
public:
  static constexpr std::string_view kSettingsSection = "Settings";
  static constexpr std::string_view kRecentSection = "Recent File List";
  static constexpr int kRecentFileCount = 6;

  // The user's settings file (CRegistrySettings::DefaultFilePath()), or another one.
  CAppProfile();
  explicit CAppProfile(std::string file);

  // A whole number of section, or fallback when it is missing or not a number.
  int GetInt(std::string_view section, std::string_view name, int fallback) const;
  void WriteInt(std::string_view section, std::string_view name, int value);

  // The main window's normal rectangle and whether it was maximised, written on closing.
  struct CPlacement {
    bool m_bMaximized = false;
    int m_nLeft = -1, m_nTop = -1, m_nRight = -1, m_nBottom = -1;
  };
  void WritePlacement(const CPlacement& placement);
  // Where the main window goes on opening: "main_left" and "main_top", -1 each when missing.
  int MainLeft() const { return GetInt(kSettingsSection, "main_left", -1); }
  int MainTop() const { return GetInt(kSettingsSection, "main_top", -1); }

  // The recent projects, newest first ("File1" to "File6"), gaps closed.
  std::vector<std::string> RecentFiles() const;
  // path becomes the newest entry (once), the oldest falls off past six.
  void AddRecentFile(const std::string& path);
  void RemoveRecentFile(const std::string& path);

private:
  void WriteRecentFiles(const std::vector<std::string>& files);
  std::string m_strFile;
};

// The recent list after path was opened: path first, no duplicates, at most count entries.
std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path, int count);
