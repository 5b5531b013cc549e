#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The program-wide preferences: one INI file, $SLIDEWRIGHT_CONFIG when set, else
// $XDG_CONFIG_HOME/slidewright/settings.ini (~/.config/slidewright/settings.ini without it).
// The values sit in the section named after the program's settings key (kSettingsSection).
//
// Nothing is cached: every read opens the file, reads it and closes it, and every write
// rewrites the whole file atomically under a lock (IniFile.h), so a value changed anywhere is
// seen by the very next read, by this process or another. A string that cannot be read reads
// as "", a number as -1.
//
// The first access of a process to a settings file creates the file with the initial values
// of the table when it does not exist, and adds the initial values of any names it lacks;
// values already there are never changed. Nothing secret is ever kept in this file (the
// hosting-service password comes from the environment or a prompt).
//
// Make one where a setting is needed and drop it after use; it is cheap and opens nothing.
class CRegistrySettings {
public:
  static constexpr std::string_view kSettingsSection = "SOFTWARE\\Korvel\\Slidewright\\2.0";

  enum EKind { kString, kNumber };
  // One row of the table of values.
  struct SValue {
    std::string_view m_strName;
    EKind m_kind;
    int m_nMin, m_nMax;          // accepted numbers (the preference pages' ranges)
    std::string (*m_pInitial)(); // the value a new file gets
  };
  static std::span<const SValue> GetValueTable();
  static const SValue* FindValue(std::string_view name); // without regard to case; nullptr
  // A number is accepted when it is within the row's range; the bit rate must also be one of
  // 16, 24, 32, 64, 96, 128.
  static bool IsAcceptedNumber(const SValue& value, std::int64_t number);

  // The file the environment names (see above).
  static std::string DefaultFilePath();

  // The user's settings file.
  CRegistrySettings();
  // Another file; bInitialise = false leaves out the first-access step (missing values stay
  // missing).
  explicit CRegistrySettings(std::string strFile, bool bInitialise = true);

  const std::string& GetFilePath() const { return m_strFile; }

  std::string ReadString(std::string_view name) const;
  // Decimal text, signed or up to 4294967295 (taken modulo 2^32); anything else reads as -1.
  std::int32_t ReadDword(std::string_view name) const;
  // 0 or an errno value; callers may ignore it (the stored value then stays as it was).
  int WriteString(std::string_view name, std::string_view value);
  int WriteDword(std::string_view name, std::int32_t value);

  // Creates the file with the initial values, or adds those of missing names. Done by the
  // first access of the process anyway; 0 or an errno value.
  int Initialise();

  // The hosting-service account (the password is never stored here).
  std::string GetUserFirstName() const { return ReadString("UserFirstName"); }
  int SetUserFirstName(std::string_view v) { return WriteString("UserFirstName", v); }
  std::string GetUserLastName() const { return ReadString("UserLastName"); }
  int SetUserLastName(std::string_view v) { return WriteString("UserLastName", v); }
  std::string GetUserName() const { return ReadString("UserName"); }
  int SetUserName(std::string_view v) { return WriteString("UserName", v); }
  std::string GetUserEmail() const { return ReadString("UserEmail"); }
  int SetUserEmail(std::string_view v) { return WriteString("UserEmail", v); }
  std::string GetUserCompany() const { return ReadString("UserCompany"); }
  int SetUserCompany(std::string_view v) { return WriteString("UserCompany", v); }

  // Folders. The program itself never writes ProgramPath and AudioTemplateFolder.
  std::string GetProgramPath() const { return ReadString("ProgramPath"); }
  std::string GetWorkingFolder() const { return ReadString("WorkingFolder"); }
  int SetWorkingFolder(std::string_view v) { return WriteString("WorkingFolder", v); }
  std::string GetProjectTemplateFolder() const { return ReadString("ProjectTemplateFolder"); }
  int SetProjectTemplateFolder(std::string_view v) { return WriteString("ProjectTemplateFolder", v); }
  std::string GetAudioTemplateFolder() const { return ReadString("AudioTemplateFolder"); }
  std::string GetPictureFolder() const { return ReadString("PictureFolder"); }
  int SetPictureFolder(std::string_view v) { return WriteString("PictureFolder", v); }
  std::string GetSoundFolder() const { return ReadString("SoundFolder"); }
  int SetSoundFolder(std::string_view v) { return WriteString("SoundFolder", v); }

  // 1 = no warning before importing images; any other value = warn.
  int GetThumbnailImportWarning() const { return ReadDword("ThumbnailImportWarning"); }
  int SetThumbnailImportWarning(int v) { return WriteDword("ThumbnailImportWarning", v); }
  int GetBitRate() const { return ReadDword("BitRate"); } // kbit/s
  // The bit rate when it is one the encoder takes, else 0 (missing or changed by hand).
  int GetUsableBitRate() const;
  int SetBitRate(int v) { return WriteDword("BitRate", v); }
  int GetJpgQuality() const { return ReadDword("JpgQuality"); }
  int SetJpgQuality(int v) { return WriteDword("JpgQuality", v); }

  // Limits: pixels, MB (times 1048576 before comparing with file sizes) and seconds.
  int GetMaxCanvasWidth() const { return ReadDword("MaxCanvasWidth"); }
  int SetMaxCanvasWidth(int v) { return WriteDword("MaxCanvasWidth", v); }
  int GetMaxCanvasHeight() const { return ReadDword("MaxCanvasHeight"); }
  int SetMaxCanvasHeight(int v) { return WriteDword("MaxCanvasHeight", v); }
  int GetMaxBgAudioSize() const { return ReadDword("MaxBgAudioSize"); }
  int SetMaxBgAudioSize(int v) { return WriteDword("MaxBgAudioSize", v); }
  int GetMaxBgImageSize() const { return ReadDword("MaxBgImageSize"); }
  int SetMaxBgImageSize(int v) { return WriteDword("MaxBgImageSize", v); }
  int GetMaxFrameAudioSize() const { return ReadDword("MaxFrameAudioSize"); }
  int SetMaxFrameAudioSize(int v) { return WriteDword("MaxFrameAudioSize", v); }
  int GetMaxFrameImageSize() const { return ReadDword("MaxFrameImageSize"); }
  int SetMaxFrameImageSize(int v) { return WriteDword("MaxFrameImageSize", v); }
  int GetMaxFrameDuration() const { return ReadDword("MaxFrameDuration"); }
  int SetMaxFrameDuration(int v) { return WriteDword("MaxFrameDuration", v); }
  int GetMaxRecordDuration() const { return ReadDword("MaxRecordDuration"); }
  int SetMaxRecordDuration(int v) { return WriteDword("MaxRecordDuration", v); }

  int GetResizeImages() const { return ReadDword("ResizeImages"); }
  int SetResizeImages(int v) { return WriteDword("ResizeImages", v); }
  // Non-zero, -1 included: open the quick album wizard on File New.
  int GetShowWizard() const { return ReadDword("ShowWizard"); }
  int SetShowWizard(int v) { return WriteDword("ShowWizard", v); }
  // The screen's vertical resolution, which turns point sizes into device units.
  int GetScreenDpi() const { return ReadDword("ScreenDpi"); }
  int SetScreenDpi(int v) { return WriteDword("ScreenDpi", v); }

  // Addresses: the hosting service's request endpoint, the page for buying prints of a photo,
  // and the two hosts (scheme and host) of the player's cabinet and download page that the
  // embedding snippet names.
  std::string GetServiceRequestUrl() const { return ReadString("ServiceRequestUrl"); }
  int SetServiceRequestUrl(std::string_view v) { return WriteString("ServiceRequestUrl", v); }
  std::string GetPrintsPurchaseUrl() const { return ReadString("PrintsPurchaseUrl"); }
  int SetPrintsPurchaseUrl(std::string_view v) { return WriteString("PrintsPurchaseUrl", v); }
  std::string GetPlayerCabinetHost() const { return ReadString("PlayerCabinetHost"); }
  int SetPlayerCabinetHost(std::string_view v) { return WriteString("PlayerCabinetHost", v); }
  std::string GetPlayerDownloadHost() const { return ReadString("PlayerDownloadHost"); }
  int SetPlayerDownloadHost(std::string_view v) { return WriteString("PlayerDownloadHost", v); }
  // The pages Help's web commands open: an http or https address, or a page below the data
  // folder ("help/online.html"); empty hides the command.
  std::string GetHomePageUrl() const { return ReadString("HomePageUrl"); }
  int SetHomePageUrl(std::string_view v) { return WriteString("HomePageUrl", v); }
  std::string GetDownloadsPageUrl() const { return ReadString("DownloadsPageUrl"); }
  int SetDownloadsPageUrl(std::string_view v) { return WriteString("DownloadsPageUrl", v); }
  // 1: requests to the hosting service may use plain http to other machines (https always may).
  int GetAllowPlainHttp() const { return ReadDword("AllowPlainHttp"); }
  int SetAllowPlainHttp(int v) { return WriteDword("AllowPlainHttp", v); }
  // Non-zero, -1 included: publishing to a folder also writes the album's video beside the movie.
  int GetPublishVideo() const { return ReadDword("PublishVideo"); }
  int SetPublishVideo(int v) { return WriteDword("PublishVideo", v); }

private:
  void InitialiseOnce() const;

  std::string m_strFile;
  bool m_bInitialise;
};
