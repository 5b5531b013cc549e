// The logic below the preferences' Account page (what it accepts and what it writes) and
// the pages Help's web commands open.
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "platform/ProgramPath.h"
#include "platform/RegistrySettings.h"
#include "shell/AccountValues.h"
#include "shell/WebLinks.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Runs the account checks and the web link rules through tables of cases, without opening a
// window. CheckAccountValues is tried alone first: it gets typed values and a flag, and gives back
// the refused field, a text and a request URL. The fixture tests then send values through
// WriteAccountValues into a settings file in a temporary directory and read them back with
// ReadAccountValues. Rows of the write table share that file, so their order matters.
// WebLinkAddress is checked on plain strings, then on the settings a new user starts with.
TEST(AccountValuesTest, EachFieldIsCheckedAndARefusalNamesItsField) {
  const struct {
    CAccountValues values;
    bool allowPlainHttp;
    EAccountField refused;
    const char* requestUrl;
  } cases[] = {
      {{"ann", "ann@example.org", "127.0.0.1:8080"},
       false,
       EAccountField::kNone,
       "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp"},
      // No account at all: the service is simply not used.
      {{"", "", "127.0.0.1:8080"},
       false,
       EAccountField::kNone,
       "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp"},
      {{" ann.lee_2@home-x ", " ann@example.org ", " https://albums.example.org "},
       false,
       EAccountField::kNone,
       "https://albums.example.org/KorvelFlash/ProcessRequest.asp"},
      {{"ann lee", "", "127.0.0.1:8080"}, false, EAccountField::kUserId, ""},
      {{"ann;drop", "", "127.0.0.1:8080"}, false, EAccountField::kUserId, ""},
      {{std::string(65, 'a'), "", "127.0.0.1:8080"}, false, EAccountField::kUserId, ""},
      {{std::string(64, 'a'), "", "127.0.0.1:8080"},
       false,
       EAccountField::kNone,
       "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp"},
      // One address: the service sends the copy of a publication to it.
      {{"ann", "ann@example.org;bob@example.org", "127.0.0.1:8080"}, false, EAccountField::kEmail, ""},
      {{"ann", "ann@example.org, bob@example.org", "127.0.0.1:8080"}, false, EAccountField::kEmail, ""},
      {{"ann", "ann", "127.0.0.1:8080"}, false, EAccountField::kEmail, ""},
      {{"ann", "@example.org", "127.0.0.1:8080"}, false, EAccountField::kEmail, ""},
      {{"ann", "ann@", "127.0.0.1:8080"}, false, EAccountField::kEmail, ""},
      {{"ann", "ann@@example.org", "127.0.0.1:8080"}, false, EAccountField::kEmail, ""},
      {{"ann", "ann@example..org", "127.0.0.1:8080"}, false, EAccountField::kEmail, ""},
      {{"ann", "<ann@example.org>", "127.0.0.1:8080"}, false, EAccountField::kEmail, ""},
      {{"ann", "ann@example.org", ""}, false, EAccountField::kAddress, ""},
      {{"ann", "ann@example.org", "albums.example.org"}, false, EAccountField::kAddress, ""},
      {{"ann", "ann@example.org", "albums.example.org"},
       true,
       EAccountField::kNone,
       "http://albums.example.org/KorvelFlash/ProcessRequest.asp"},
      // The first field refused is named.
      {{"ann lee", "ann", ""}, false, EAccountField::kUserId, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values.m_strUserId + " | " + c.values.m_strEmail + " | " + c.values.m_strAddress);
    const CAccountCheck check = CheckAccountValues(c.values, c.allowPlainHttp);
    EXPECT_EQ(check.m_eField, c.refused) << check.m_strText;
    // Holds in both directions: a refusal must bring a text to show, and accepted values must
    // bring none.
    EXPECT_EQ(check.m_eField == EAccountField::kNone, check.m_strText.empty());
    if (c.refused == EAccountField::kNone) {
      EXPECT_EQ(check.m_strRequestUrl, c.requestUrl);
    }
  }
}

// GoogleTest builds a new fixture object for each test, so settings written by one test do not
// reach the next.
class AccountSettingsTest : public ::testing::Test {
protected:
  CTempDir m_dir;
  // Must stay below m_dir: members are initialized in the order they are declared, and this one
  // asks m_dir for its path.
  CScopedEnv m_config{"SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")};
};

// Follows values from the page to the file and back, including the refusals that must leave the
// file as it was.
TEST_F(AccountSettingsTest, WhatIsWrittenIsReadBackAsTypedAndARefusalWritesNothing) {
  WriteTestSettings(m_dir.Path("settings.ini"),
                    "UserName=old\nUserEmail=old@example.org\nServiceRequestUrl=http://127.0.0.1:8080/"
                    "KorvelFlash/ProcessRequest.asp\nAllowPlainHttp=0\n");
  const struct {
    CAccountValues typed;
    // Rows build on each other. The two "carl" rows are refused, so they expect bob's values, left
    // by the row before them; moving a row changes what the later ones must expect.
    CAccountValues stored; // read back; the old values when refused
    const char* requestUrl;
  } cases[] = {
      {{" ann ", "ann@example.org ", "127.0.0.1:9090"},
       {"ann", "ann@example.org", "127.0.0.1:9090"},
       "http://127.0.0.1:9090/KorvelFlash/ProcessRequest.asp"},
      {{"bob", "", "https://albums.example.org:8443/"},
       {"bob", "", "https://albums.example.org:8443"},
       "https://albums.example.org:8443/KorvelFlash/ProcessRequest.asp"},
      // Plain http to another machine is refused while the settings do not allow it.
      {{"carl", "carl@example.org", "albums.example.org"},
       {"bob", "", "https://albums.example.org:8443"},
       "https://albums.example.org:8443/KorvelFlash/ProcessRequest.asp"},
      {{"carl lee", "carl@example.org", "127.0.0.1:8080"},
       {"bob", "", "https://albums.example.org:8443"},
       "https://albums.example.org:8443/KorvelFlash/ProcessRequest.asp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.m_strUserId + " | " + c.typed.m_strAddress);
    CRegistrySettings settings;
    WriteAccountValues(settings, c.typed);
    // A new settings object does the reading, so the comparison does not lean on anything the
    // writing object may hold.
    const CAccountValues read = ReadAccountValues(CRegistrySettings());
    EXPECT_EQ(read.m_strUserId, c.stored.m_strUserId);
    EXPECT_EQ(read.m_strEmail, c.stored.m_strEmail);
    EXPECT_EQ(read.m_strAddress, c.stored.m_strAddress);
    EXPECT_EQ(CRegistrySettings().GetServiceRequestUrl(), c.requestUrl);
  }
  // Allowed, plain http to another machine is written too.
  CRegistrySettings settings;
  // The same address was refused in the third row under AllowPlainHttp=0, so this setting alone
  // makes the difference.
  settings.SetAllowPlainHttp(1);
  EXPECT_EQ(WriteAccountValues(settings, {"carl", "", "albums.example.org"}).m_eField, EAccountField::kNone);
  EXPECT_EQ(settings.GetServiceRequestUrl(), "http://albums.example.org/KorvelFlash/ProcessRequest.asp");
}

// Only a stored 0 clears the box; -1 and 2 count as on. Going back, the box gives just 1 or 0, so
// a stored 2 would be saved as 1.
TEST(AccountValuesTest, ThePublishVideoBoxIsOnUnlessTurnedOff) {
  const struct {
    int stored;
    bool checked;
  } cases[] = {{-1, true}, {0, false}, {1, true}, {2, true}};
  for (const auto& c : cases)
    EXPECT_EQ(PublishVideoChecked(c.stored), c.checked) << c.stored;
  EXPECT_EQ(PublishVideoValue(true), 1);
  EXPECT_EQ(PublishVideoValue(false), 0);
}

// A setting becomes an http, https or file address, or "" when it is not usable. Other schemes,
// and web addresses with a blank or a quote inside, give "".
TEST(WebLinksTest, SettingsNameWebAddressesOrPagesOfTheDataFolder) {
  const struct {
    const char* setting;
    // Put before a relative setting, with blanks escaped: "/opt/My Programs/slidewright" turns
    // into "/opt/My%20Programs/slidewright". When it is empty, a relative setting has no address,
    // but full paths and web addresses still work.
    const char* programPath;
    const char* address; // "" hides the command
  } cases[] = {
      {"help/online.html", "/usr/share/slidewright", "file:///usr/share/slidewright/help/online.html"},
      {"help/online.html", "/opt/My Programs/slidewright",
       "file:///opt/My%20Programs/slidewright/help/online.html"},
      {"help/online.html", "", ""},
      {"/srv/pages/index.html", "", "file:///srv/pages/index.html"},
      {"https://albums.example.org/", "", "https://albums.example.org/"},
      {" http://127.0.0.1:8080/news ", "/p", "http://127.0.0.1:8080/news"},
      {"", "/p", ""},
      {"   ", "/p", ""},
      {"javascript:alert(1)", "/p", ""},
      {"mailto:ann@example.org", "/p", ""},
      {"ftp://example.org/", "/p", ""},
      {"https://example.org/a page", "/p", ""},
      {"https://example.org/\"quoted\"", "/p", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WebLinkAddress(c.setting, c.programPath), c.address) << c.setting;
}

// Writes no settings first, so the two page settings are the defaults.
TEST_F(AccountSettingsTest, HelpsWebCommandsStartOnPagesTheDataFolderHolds) {
  const CRegistrySettings settings;
  for (const std::string& setting : {settings.GetHomePageUrl(), settings.GetDownloadsPageUrl()}) {
    SCOPED_TRACE(setting);
    const std::string address = WebLinkAddress(setting, ProgramPath());
    ASSERT_TRUE(address.starts_with("file://" + ProgramPath() + "/help/")) << address;
    // The address can be well formed while the page is absent, so the file itself is looked up
    // too, by the unescaped path.
    EXPECT_TRUE(std::filesystem::is_regular_file(ProgramPath() + "/" + setting));
  }
}

} // namespace
