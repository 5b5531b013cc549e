/*
 * Drives the settings store through real files in a temporary folder, checking both what the
 * getters return and the text left on disk. Most tests build a short-lived CSettings for each
 * access, so a value has to travel through the file and not through an object's memory. CIniFile
 * parses the same file directly, which gives a second view that does not depend on the getters.
 * The later tests cover escaping, the choice of the file from the environment, and threads that
 * use one file at the same time.
 */
#include "TempDir.h"
#include "platform/IniFile.h"
#include "platform/ProgramPath.h"
#include "platform/RegistrySettings.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
using CSettings = CRegistrySettings;

// A failed read is recorded without ending the test, so the caller goes on with whatever text was
// filled in.
std::string ReadAll(const std::string& path) {
  std::string text;
  EXPECT_EQ(ReadTextFile(path, text), 1) << path;
  return text;
}

// Binary mode keeps "\r\n" and "\n" exactly as given. The stream is a temporary, so the file is
// closed before the function returns. The parent folder has to exist already.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Ends in a bare "\n", so a test that appends "\r\n" lines gets a file with mixed line ends.
std::string Section() {
  return "[" + std::string(CSettings::kSettingsSection) + "]\n";
}

// Each test gets its own settings file in a folder that does not exist yet.
class CSettingsTest : public ::testing::Test {
protected:
  std::string File() const { return m_dir.Path("config/settings.ini"); }
  CTempDir m_dir;
};
} // namespace

TEST_F(CSettingsTest, FirstUseWritesEveryInitialValueAndNoSecret) {
  // No setter is called: constructing the object and reading one value is enough to create the
  // file that the rest of the test examines.
  EXPECT_EQ(CSettings(File()).GetBitRate(), 24);

  CIniFile ini;
  ASSERT_TRUE(ini.Parse(ReadAll(File())));
  for (const CSettings::SValue& value : CSettings::GetValueTable()) {
    const std::string* stored = ini.Find(CSettings::kSettingsSection, value.m_strName);
    ASSERT_NE(stored, nullptr) << value.m_strName;
    if (value.m_kind == CSettings::kNumber) {
      // std::stoll throws on text that does not start with a number, so a non-numeric initial
      // value fails here as well.
      EXPECT_TRUE(CSettings::IsAcceptedNumber(value, std::stoll(*stored)))
          << value.m_strName << "=" << *stored;
    }
    // Leaving out the first letter matches both "Password" and "password".
    EXPECT_EQ(std::string(value.m_strName).find("assword"), std::string::npos);
  }
  const CSettings settings(File());
  EXPECT_EQ(settings.GetProgramPath(), ProgramPath());
  EXPECT_EQ(settings.GetJpgQuality(), 80);
  EXPECT_EQ(settings.GetShowWizard(), 1);
  EXPECT_EQ(settings.GetUserName(), "");
  EXPECT_FALSE(settings.GetWorkingFolder().empty());
  EXPECT_FALSE(settings.GetServiceRequestUrl().empty());
  EXPECT_FALSE(settings.GetPrintsPurchaseUrl().empty());
}

TEST_F(CSettingsTest, RepairAddsOnlyMissingNamesAndKeepsEverythingElse) {
  std::filesystem::create_directories(m_dir.Path("config"));
  // Holds what a careless rewrite would lose: a comment, mixed line ends, an unknown name, a blank
  // line, and a second section that repeats the name BitRate.
  const std::string before = "; written by hand\r\n" + Section() +
                             "BitRate=128\r\nUserName=ann\r\nOwnNote=x\r\n\r\n" + "[Elsewhere]\nBitRate=7\n";
  WriteAll(File(), before);

  const CSettings settings(File());
  EXPECT_EQ(settings.GetBitRate(), 128);
  EXPECT_EQ(settings.GetUserName(), "ann");
  EXPECT_EQ(settings.GetJpgQuality(), 80);
  const std::string after = ReadAll(File());
  // rfind with position 0 can match only at the start, so this is a "starts with" test. The added
  // names must therefore come after OwnNote.
  EXPECT_EQ(
      after.rfind("; written by hand\r\n" + Section() + "BitRate=128\r\nUserName=ann\r\nOwnNote=x\r\n", 0),
      0u)
      << after;
  // The first "\n" ends the last added line. Finding the blank line and [Elsewhere] right behind
  // it shows that the additions went inside the settings section and not to the end of the file.
  EXPECT_NE(after.find("\n\r\n[Elsewhere]\nBitRate=7\n"), std::string::npos) << after;
  CIniFile ini;
  ASSERT_TRUE(ini.Parse(after));
  // Section and name are found whatever their case, and the 7 is still separate from the 128 in
  // the settings section.
  EXPECT_EQ(*ini.Find("elsewhere", "bitrate"), "7");

  // Once per process: a value removed later stays missing.
  WriteAll(File(), Section() + "UserName=ann\n");
  // A missing number reads as -1. Getting 24 here would mean that the repair had run a second time
  // for this path.
  EXPECT_EQ(CSettings(File()).GetBitRate(), -1);
}

TEST_F(CSettingsTest, MissingAndUnreadableValues) {
  // With false the constructor leaves the disk alone, as the exists() check below confirms.
  const CSettings settings(File(), false);
  EXPECT_EQ(settings.GetUserEmail(), "");
  EXPECT_EQ(settings.GetMaxCanvasWidth(), -1);
  EXPECT_FALSE(std::filesystem::exists(File()));

  struct Case {
    const char* text;
    int number;
  };
  // Numbers that fit in 32 bits are accepted and wrap to int: 4294967294 is 2^32 - 2 and reads as
  // -2, while 4294967296 needs a 33rd bit and counts as missing. Because -1 is also the missing
  // value, the -2 row is the one that proves the wrapping. The smallest int is written as a
  // subtraction since 2147483648 does not fit in an int literal.
  const Case cases[] = {
      {"80", 80},         {" 80\t", 80},      {"-1", -1},         {"-2147483648", -2147483647 - 1},
      {"4294967295", -1}, {"4294967294", -2}, {"4294967296", -1}, {"", -1},
      {"0x10", -1},       {"12abc", -1},      {"1e3", -1},        {"\\q", -1}, // a bad escape is not a value
  };
  std::filesystem::create_directories(m_dir.Path("config"));
  for (const Case& c : cases) {
    // The same object stays alive while the file changes under it, so each getter call has to go
    // back to the file.
    WriteAll(File(), Section() + "JpgQuality=" + c.text + "\nOther=1\n");
    EXPECT_EQ(settings.GetJpgQuality(), c.number) << '"' << c.text << '"';
  }
  // The name exists, but only in another section, which must not count.
  WriteAll(File(), "[Elsewhere]\nUserName=bob\n");
  EXPECT_EQ(settings.GetUserName(), "");
}

TEST_F(CSettingsTest, EverySetterRoundTripsThroughAFreshObject) {
  // Hides a typed setter and getter behind one signature, so texts and numbers run through the
  // same loops. The name is the macro argument's own spelling and has to equal the name used in
  // the file.
  struct Accessor {
    std::string_view name;
    std::function<int(CSettings&, int)> set; // gets a number that tells the values apart
    std::function<std::string(const CSettings&)> get;
  };
// With i = 1001, SW_TEXT(UserFirstName) stores "v1001 UserFirstName".
#define SW_TEXT(N)                                                                                           \
  Accessor {                                                                                                 \
#N, [](CSettings & s,                                                                                    \
           int i) { return s.Set##N("v" + std::to_string(i) + " " #N); }, [](const CSettings&                \
                                                                                 s) { return s.Get##N(); }   \
  }
// The getter's number is turned into text so that it can be compared with what ReadString returns.
#define SW_NUMBER(N)                                                                                         \
  Accessor {                                                                                                 \
#N, [](CSettings & s,                                                                                    \
           int i) { return s.Set##N(i); }, [](const CSettings& s) { return std::to_string(s.Get##N()); }     \
  }
  const Accessor accessors[] = {
      SW_TEXT(UserFirstName),
      SW_TEXT(UserLastName),
      SW_TEXT(UserName),
      SW_TEXT(UserEmail),
      SW_TEXT(UserCompany),
      SW_TEXT(WorkingFolder),
      SW_TEXT(ProjectTemplateFolder),
      SW_TEXT(PictureFolder),
      SW_TEXT(SoundFolder),
      SW_NUMBER(ThumbnailImportWarning),
      SW_NUMBER(BitRate),
      SW_NUMBER(JpgQuality),
      SW_NUMBER(MaxCanvasWidth),
      SW_NUMBER(MaxCanvasHeight),
      SW_NUMBER(MaxBgAudioSize),
      SW_NUMBER(MaxBgImageSize),
      SW_NUMBER(MaxFrameAudioSize),
      SW_NUMBER(MaxFrameImageSize),
      SW_NUMBER(MaxFrameDuration),
      SW_NUMBER(MaxRecordDuration),
      SW_NUMBER(ResizeImages),
      SW_NUMBER(ShowWizard),
      SW_NUMBER(ScreenDpi),
      SW_TEXT(ServiceRequestUrl),
      SW_TEXT(PrintsPurchaseUrl),
      SW_TEXT(PlayerCabinetHost),
      SW_TEXT(PlayerDownloadHost),
      SW_TEXT(HomePageUrl),
      SW_TEXT(DownloadsPageUrl),
      SW_NUMBER(AllowPlainHttp),
      SW_NUMBER(PublishVideo),
  };
#undef SW_TEXT
#undef SW_NUMBER

  // Every accessor writes a value no other one writes; afterwards each getter must still give
  // its own, so no two accessors share a name and no write disturbs another value.
  std::set<std::string_view> covered = {"ProgramPath", "AudioTemplateFolder"}; // never set by the program
  int i = 1000;
  for (const Accessor& accessor : accessors) {
    CSettings writer(File());
    EXPECT_EQ(accessor.set(writer, ++i), 0) << accessor.name;
    covered.insert(accessor.name);
  }
  // Starting again at 1000 and walking the array in the same order gives each accessor the number
  // it wrote: 1001 for UserFirstName, 1011 for BitRate. Both loops must keep the same order.
  i = 1000;
  for (const Accessor& accessor : accessors) {
    const CSettings reader(File());
    // Reading by name bypasses the getter, so a getter tied to the wrong name shows up as a
    // difference.
    const std::string stored = reader.ReadString(accessor.name);
    EXPECT_EQ(accessor.get(reader), stored) << accessor.name;
    EXPECT_NE(stored.find(std::to_string(++i)), std::string::npos) << accessor.name << "=" << stored;
  }
  for (const CSettings::SValue& value : CSettings::GetValueTable())
    EXPECT_TRUE(covered.count(value.m_strName)) << "no round trip for " << value.m_strName;
  // The loop above shows that no table name lacks a round trip; equal sizes then rule out a
  // covered name that the table does not have.
  EXPECT_EQ(covered.size(), CSettings::GetValueTable().size());
}

TEST_F(CSettingsTest, AnyStringRoundTripsAndStaysOnOneLine) {
  // The last text needs its length, 3 + 1 + 6 = 10, because a plain literal would stop at the zero
  // byte. The "e" in the German word is written \x65, since a letter e directly after \x9f would
  // be read as part of that escape.
  const std::string texts[] = {
      "",
      "a=b=c",
      "  both ends  ",
      "line 1\nline 2\r\n",
      "back\\slash\\n not an escape",
      "tab\there",
      "\x01\x7f",
      "[Section]",
      "; not a comment",
      "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac",
      "=",
      std::string("nul\0inside", 10),
  };
  for (const std::string& text : texts) {
    // Writer and reader are separate objects, so the text must survive being escaped into the file
    // and unescaped again.
    ASSERT_EQ(CSettings(File()).SetUserCompany(text), 0);
    EXPECT_EQ(CSettings(File()).GetUserCompany(), text);
    // Only our own section header opens a line with '['; nothing else leaked onto new lines.
    CIniFile ini;
    const std::string file = ReadAll(File());
    EXPECT_TRUE(ini.Parse(file)) << file;
    EXPECT_EQ(file.find("\n[Section]"), std::string::npos);
    EXPECT_NE(ini.Find(CSettings::kSettingsSection, "UserName"), nullptr);
  }
}

TEST(CIniFileTest, EscapesAndMalformedLines) {
  struct Case {
    const char* text;
    bool ok;
    const char* value;
  };
  // The raw strings show the file's own spelling: a, two backslashes, b gives a single backslash.
  // A trailing backslash, an unknown letter and \x without two hex digits are refused.
  const Case cases[] = {
      {R"(plain)", true, "plain"},    {R"(a\\b)", true, "a\\b"}, {R"(\n\r\t)", true, "\n\r\t"},
      {R"(\x41\x7f)", true, "A\x7f"}, {R"(\)", false, ""},       {R"(\q)", false, ""},
      {R"(\x4)", false, ""},          {R"(\xZZ)", false, ""},    {R"(a\)", false, ""},
  };
  for (const Case& c : cases) {
    std::string value;
    EXPECT_EQ(CIniFile::Unescape(c.text, value), c.ok) << c.text;
    // After a refusal the content of value is left open and not checked.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }

  // Lines that are not understood are reported, kept as they are and give no value.
  const std::string text = "[A]\nno equals sign\n=no name\n[broken\nGood = kept \n";
  CIniFile ini;
  // The false result is only a report: the lines are still held, and the good one among them can
  // be looked up.
  EXPECT_FALSE(ini.Parse(text));
  EXPECT_EQ(ini.Format(), text);
  EXPECT_EQ(*ini.Find("a", "GOOD"), " kept "); // the value is taken exactly
  // Setting a value rewrites its whole line, so the blanks around "=" go too. A new section goes
  // to the end after a blank line, and the lines that were not understood keep their places.
  ini.Set("A", "Good", "new");
  ini.Set("B", "Added", "1");
  EXPECT_EQ(ini.Format(), "[A]\nno equals sign\n=no name\n[broken\nGood=new\n\n[B]\nAdded=1\n");
}

TEST_F(CSettingsTest, WhereTheFileLives) {
  // A folder in the way: writes fail quietly and reads give the missing values.
  {
    // A regular file named "plain" stands where a folder is needed, so the settings file below it
    // cannot be created.
    std::ofstream(m_dir.Path("plain")) << "x";
    CSettings settings(m_dir.Path("plain/settings.ini"));
    EXPECT_NE(settings.SetUserName("ann"), 0);
    EXPECT_EQ(settings.GetUserName(), "");
    EXPECT_EQ(settings.GetBitRate(), -1);
  }
  // A symbolic link stays one; the file it points to is rewritten.
  {
    std::filesystem::create_directories(m_dir.Path("real"));
    WriteAll(m_dir.Path("real/kept.ini"), Section() + "UserName=ann\n");
    // Replacing the file under the link's own name would turn the link into a regular file, which
    // the is_symlink check would catch.
    std::filesystem::create_symlink(m_dir.Path("real/kept.ini"), m_dir.Path("link.ini"));
    CSettings settings(m_dir.Path("link.ini"));
    EXPECT_EQ(settings.SetUserName("bob"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir.Path("link.ini")));
    EXPECT_NE(ReadAll(m_dir.Path("real/kept.ini")).find("UserName=bob\n"), std::string::npos);
    // kept.ini started with only UserName, so 24 shows that the missing values were added through
    // the link.
    EXPECT_EQ(settings.GetBitRate(), 24);
  }
}

TEST(CSettingsPathTest, EnvironmentChoosesTheFile) {
  struct Case {
    const char* config; // nullptr: unset
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty SLIDEWRIGHT_CONFIG counts as unset, and a relative XDG_CONFIG_HOME is passed over in
  // favour of HOME.
  const Case cases[] = {
      {"/a/b.ini", "/x", "/h", "/a/b.ini"},
      {"", "/x", "/h", "/x/slidewright/settings.ini"},
      {nullptr, "/x", "/h", "/x/slidewright/settings.ini"},
      {nullptr, "relative", "/h", "/h/.config/slidewright/settings.ini"},
      {nullptr, nullptr, "/h", "/h/.config/slidewright/settings.ini"},
  };
  const char* names[] = {"SLIDEWRIGHT_CONFIG", "XDG_CONFIG_HOME", "HOME"};
  // The values are copied because setenv may invalidate the pointers getenv returned. The had
  // flags tell an unset variable from an empty one when the environment is put back.
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i)
    if ((had[i] = std::getenv(names[i]) != nullptr))
      saved[i] = std::getenv(names[i]);
  for (const Case& c : cases) {
    const char* values[] = {c.config, c.xdg, c.home};
    for (int i = 0; i < 3; ++i)
      values[i] ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
    // EXPECT and not ASSERT: a mismatch must not skip the loop that restores the environment.
    EXPECT_EQ(CSettings::DefaultFilePath(), c.expected);
  }
  for (int i = 0; i < 3; ++i)
    had[i] ? ::setenv(names[i], saved[i].c_str(), 1) : ::unsetenv(names[i]);
}

TEST_F(CSettingsTest, ReaderNeverSeesAPartialFile) {
  // The two texts differ in both letter and length, so a shortened or mixed value equals neither.
  const std::string big(5000, 'a'), other(9000, 'b');
  // The file has to be complete before the threads start, or the first reads would count as bad.
  ASSERT_EQ(CSettings(File()).SetUserCompany(big), 0);
  std::atomic<bool> bDone = false;
  std::thread writer([&] {
    for (int i = 0; i < 120; ++i) {
      CSettings settings(File());
      settings.SetUserCompany(i % 2 ? other : big);
      settings.SetMaxFrameDuration(i);
    }
    bDone = true;
  });
  int reads = 0, bad = 0;
  // Reads go on as long as the writer runs, and number at least 20 even if it finishes early.
  while (!bDone || reads < 20) {
    ++reads;
    std::string text;
    CIniFile ini;
    if (ReadTextFile(File(), text) != 1 || !ini.Parse(text)) {
      ++bad;
      continue;
    }
    const std::string* company = ini.Find(CSettings::kSettingsSection, "UserCompany");
    if (!company || (*company != big && *company != other))
      ++bad;
    for (const CSettings::SValue& value : CSettings::GetValueTable())
      bad += ini.Find(CSettings::kSettingsSection, value.m_strName) ? 0 : 1;
    const int duration = CSettings(File()).GetMaxFrameDuration();
    // The file holds 300 until the writer's first number, then 0 to 119; a missing value would
    // give -1.
    bad += duration < 0 || duration > 300 ? 1 : 0; // 300 is the initial value
  }
  writer.join();
  EXPECT_EQ(bad, 0) << "in " << reads << " reads";
  EXPECT_EQ(CSettings(File()).GetMaxFrameDuration(), 119);
  // No temporary files are left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path("config")))
    files += entry.path().filename().string().starts_with(".settings.ini") ? 1 : 0;
  // The settings file itself has no leading dot, so it is not counted.
  EXPECT_EQ(files, 0);
}

TEST_F(CSettingsTest, TwoWritersLoseNothing) {
  constexpr int kEach = 100;
  // Each turn opens the file anew and adds one name. If one thread rewrote the file from a copy
  // read before the other's last write, that name would vanish and be missed below. The lambda
  // refers to the fixture, so both threads must be joined before the test ends.
  auto write = [&](char prefix) {
    for (int i = 0; i < kEach; ++i)
      CSettings(File()).WriteString(prefix + std::to_string(i), std::to_string(i));
  };
  std::thread first(write, 'A'), second(write, 'B');
  first.join();
  second.join();
  const CSettings settings(File());
  for (int i = 0; i < kEach; ++i) {
    EXPECT_EQ(settings.ReadString("A" + std::to_string(i)), std::to_string(i));
    EXPECT_EQ(settings.ReadString("B" + std::to_string(i)), std::to_string(i));
  }
  EXPECT_EQ(settings.GetBitRate(), 24);
}
