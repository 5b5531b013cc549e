/*
 * Runs the settings commands as separate processes on a settings file in a temporary folder and
 * checks both their output and the file. A value travels from one process to the next through that
 * file, so a get after a set proves it was saved. Two tests also open the file directly with
 * CRegistrySettings, a reading that does not depend on the tool's printing. Status 1 marks an
 * unknown name or a file that cannot be written, 2 a bad value or wrong usage.
 */
#include "Process.h"
#include "TempDir.h"
#include "platform/RegistrySettings.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {
// Runs the tool against a settings file of the test's own.
class CSettingsCli : public ::testing::Test {
protected:
  CProcessResult Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), SLIDEWRIGHT_CLI);
    return RunProcess(args, {"SLIDEWRIGHT_CONFIG=" + File()});
  }
  std::string File() const { return m_dir.Path("settings.ini"); }
  CTempDir m_dir;
};
} // namespace

TEST_F(CSettingsCli, ListShowsEveryValueOfANewFile) {
  const CProcessResult run = Cli({"settings", "list"});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_TRUE(std::filesystem::exists(File()));
  // The leading newline ties the match to the start of a line, so a longer name that ends in
  // BitRate would not pass.
  EXPECT_THAT(run.m_strOut, HasSubstr("\nBitRate=24\nJpgQuality=80\n"));
  EXPECT_THAT(run.m_strOut, HasSubstr("\nShowWizard=1\n"));
  EXPECT_THAT(run.m_strOut, HasSubstr("\nUserName=\n"));
  // One newline per setting: the counts agree only while line breaks inside a value are printed
  // escaped.
  std::size_t lines = 0;
  for (const char c : run.m_strOut)
    lines += c == '\n';
  EXPECT_EQ(lines, CRegistrySettings::GetValueTable().size());
}

TEST_F(CSettingsCli, SetThenGetAndList) {
  struct Case {
    std::string name, value, got, listed;
  };
  // Get prints a value as it is, list prints it escaped on one line: the backslash in UserCompany
  // is doubled, and a real line break becomes a backslash and an n. A lower-case jpgquality finds
  // the setting, which is still listed as JpgQuality.
  const Case cases[] = {
      {"BitRate", "128", "128", "BitRate=128"},
      {"jpgquality", "0", "0", "JpgQuality=0"},
      {"UserCompany", " a=b \\ ", " a=b \\ ", "UserCompany= a=b \\\\ "},
      {"WorkingFolder", "two\nlines", "two\nlines", "WorkingFolder=two\\nlines"},
      {"UserName", "", "", "UserName="},
  };
  for (const Case& c : cases) {
    const CProcessResult set = Cli({"settings", "set", c.name, c.value});
    EXPECT_EQ(set.m_nExit, 0) << c.name << ": " << set.m_strErr;
    const CProcessResult get = Cli({"settings", "get", c.name});
    EXPECT_EQ(get.m_nExit, 0) << get.m_strErr;
    EXPECT_EQ(get.m_strOut, c.got + "\n");
    EXPECT_THAT(Cli({"settings", "list"}).m_strOut, HasSubstr("\n" + c.listed + "\n"));
  }
  // BitRate was set in the first case, so this also shows that the later sets kept it.
  EXPECT_EQ(CRegistrySettings(File()).GetBitRate(), 128);
}

TEST_F(CSettingsCli, ErrorsAndBadUsageChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string text; // expected on stdout for success, on stderr otherwise
  };
  // Several numbers sit just outside their ranges: 101 and -1 for 0..100, 1601 and 0 for 1..1600.
  // Twenty nines exceed 64 bits, and 8O ends in the letter O.
  const Case cases[] = {
      {{"settings", "--help"}, 0, "slidewright-cli settings set NAME VALUE"},
      {{"--help"}, 0, "settings"},
      {{"settings", "get", "Password"}, 1, "unknown setting 'Password'"},
      {{"settings", "set", "Password", "x"}, 1, "unknown setting"},
      {{"settings", "set", "BitRate", "20"}, 2, "16, 24, 32, 64, 96 or 128"},
      {{"settings", "set", "JpgQuality", "101"}, 2, "0..100"},
      {{"settings", "set", "JpgQuality", "-1"}, 2, "bad value '-1'"},
      {{"settings", "set", "JpgQuality", "8O"}, 2, "bad value"},
      {{"settings", "set", "JpgQuality", ""}, 2, "bad value"},
      {{"settings", "set", "MaxCanvasWidth", "1601"}, 2, "1..1600"},
      {{"settings", "set", "MaxCanvasWidth", "0"}, 2, "1..1600"},
      {{"settings", "set", "MaxBgAudioSize", "99999999999999999999"}, 2, "bad value"},
      {{"settings"}, 2, "missing subcommand"},
      {{"settings", "show"}, 2, "unknown subcommand 'show'"},
      {{"settings", "list", "x"}, 2, "takes no arguments"},
      {{"settings", "get"}, 2, "exactly one"},
      {{"settings", "set", "BitRate"}, 2, "a setting name and a value"},
  };
  // Listing creates the file with its default values, so the readings after the loop have a known
  // start to compare with.
  ASSERT_EQ(Cli({"settings", "list"}).m_nExit, 0);
  for (const Case& c : cases) {
    const CProcessResult run = Cli(c.args);
    EXPECT_EQ(run.m_nExit, c.exit) << c.args.back() << "\n" << run.m_strErr;
    EXPECT_THAT(c.exit == 0 ? run.m_strOut : run.m_strErr, HasSubstr(c.text)) << c.args.back();
  }
  const CRegistrySettings settings(File());
  EXPECT_EQ(settings.GetBitRate(), 24);
  EXPECT_EQ(settings.GetJpgQuality(), 80);
  EXPECT_EQ(settings.GetMaxCanvasWidth(), 1600);
  EXPECT_EQ(settings.ReadString("Password"), "");

  // A settings file that cannot be written.
  const CProcessResult run = RunProcess({SLIDEWRIGHT_CLI, "settings", "set", "UserName", "ann"},
                                        {"SLIDEWRIGHT_CONFIG=" + File() + "/x.ini"});
  // The path goes through settings.ini, a plain file, as though it were a folder; that fails
  // whatever permissions the user has.
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_THAT(run.m_strErr, HasSubstr("cannot write"));
}
