// The hosting service's address as a person types it, as the settings keep it and as the
// preferences show it again, and the check that the service answers there.
#include "publish/ServiceAddress.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TinyHttpServer.h"
#include "publish/HttpPoster.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(ServiceAddressTest, TypedAddressesBecomeRequestAddressesOrAreRefusedWithAReason) {
  const struct {
    const char* typed;
    bool allowPlainHttp;
    const char* requestUrl; // "" when refused
    const char* why;        // a part of the reason
  } cases[] = {
      {"127.0.0.1:8080", false, "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp", ""},
      {"  localhost:9000 ", false, "http://localhost:9000/KorvelFlash/ProcessRequest.asp", ""},
      {"[::1]:8080", false, "http://[::1]:8080/KorvelFlash/ProcessRequest.asp", ""},
      {"http://127.0.0.1:8080/", false, "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp", ""},
      {"HTTPS://albums.example.org", false, "https://albums.example.org/KorvelFlash/ProcessRequest.asp", ""},
      {"https://albums.example.org:8443/service/request", false,
       "https://albums.example.org:8443/service/request", ""},
      // Plain http carries the password unencrypted: only to this machine, unless allowed.
      {"albums.example.org:8080", false, "", "https://albums.example.org:8080"},
      {"albums.example.org:8080", true, "http://albums.example.org:8080/KorvelFlash/ProcessRequest.asp", ""},
      {"127.0.0.1.example.org", false, "", "unencrypted"},
      {"", false, "", "for example 127.0.0.1:8080"},
      {"   ", false, "", "for example 127.0.0.1:8080"},
      {"ftp://127.0.0.1/", false, "", "not ftp"},
      {"javascript://alert(1)", false, "", "not javascript"},
      {"mailto:ann@example.org", false, "", ""},
      {"127.0.0.1:0", false, "", "1 to 65535"},
      {"127.0.0.1:70000", false, "", "1 to 65535"},
      {"127.0.0.1:80x", false, "", ""},
      {"http://ann:secret@127.0.0.1:8080", false, "", "user name or password"},
      {"127.0.0.1:8080/?user=ann", false, "", "query"},
      {"127.0.0.1:8080/#top", false, "", "fragment"},
      {"my host:8080", false, "", "spaces"},
      {"127.0.0.1:8080\n", false, "", ""},
      {"\"127.0.0.1\"", false, "", "quotes"},
      {"http://", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string requestUrl = "old", why;
    const bool accepted = ParseServiceAddress(c.typed, c.allowPlainHttp, requestUrl, why);
    EXPECT_EQ(accepted, *c.requestUrl != '\0') << why;
    EXPECT_EQ(requestUrl, c.requestUrl);
    if (!accepted) {
      EXPECT_FALSE(why.empty());
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

TEST(ServiceAddressTest, TheFieldShowsAStoredAddressTheWayItIsTyped) {
  const struct {
    const char* requestUrl;
    const char* shown;
  } cases[] = {
      {"http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp", "127.0.0.1:8080"},
      {"http://albums.example.org/KorvelFlash/ProcessRequest.asp", "albums.example.org"},
      {"https://albums.example.org/KorvelFlash/ProcessRequest.asp", "https://albums.example.org"},
      {"https://h:8443/KorvelFlash/ProcessRequest.asp", "https://h:8443"},
      {"https://h/other/path", "https://h/other/path"},
      {"http://h/KorvelFlash/ProcessRequest.asp?x=1", "http://h/KorvelFlash/ProcessRequest.asp?x=1"},
      {"", ""},
      {"not an address", "not an address"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ServiceAddressText(c.requestUrl), c.shown) << c.requestUrl;
    // What is shown is stored as it was.
    std::string requestUrl, why;
    if (*c.shown != '\0' && std::string_view(c.requestUrl).find(' ') == std::string_view::npos &&
        std::string_view(c.requestUrl).find('?') == std::string_view::npos) {
      EXPECT_TRUE(ParseServiceAddress(c.shown, true, requestUrl, why)) << why;
      EXPECT_EQ(requestUrl, c.requestUrl);
    }
  }
}

class ServiceCheckTest : public ::testing::Test {
protected:
  ServiceCheckTest() { std::ofstream(m_dir.Path("settings.ini")) << ""; }
  CTempDir m_dir;
  CScopedEnv m_config{"SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")};
  CTinyHttpServer m_server;
};

TEST_F(ServiceCheckTest, OnlyTheServicesOwnAnswerCountsAndNoAccountIsSent) {
  const std::string url = m_server.Url("/KorvelFlash/ProcessRequest.asp");
  const std::string shown = ServiceAddressText(url);
  const struct {
    int status;
    const char* body;
    bool answers;
    std::string text;
  } cases[] = {
      {400,
       "<XML><KORVELFlash><Status statusCode=\"100\" description=\"The request is neither Publish nor "
       "EmailFriend.\"/></KORVELFlash></XML>",
       true, "The hosting service answers at " + shown + "."},
      {404, "<html><body>Not here</body></html>", false, "(HTTP status 404)"},
      {200, "<XML><Other/></XML>", false, "is not the hosting service"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    m_server.Answer(c.status, c.body);
    CHttpPoster poster;
    const CServiceCheck check = CheckServiceAnswers(url, poster);
    EXPECT_EQ(check.m_bAnswers, c.answers);
    EXPECT_NE(check.m_strText.find(c.text), std::string::npos) << check.m_strText;
    // The check carries no user id and no password: exactly its own empty document.
    EXPECT_EQ(m_server.LastRequest().m_strBody, kServiceCheckRequest);
  }
}

TEST_F(ServiceCheckTest, AnAddressWhereNothingListensSaysSo) {
  int port = 0;
  {
    CTinyHttpServer gone;
    port = gone.Port();
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/KorvelFlash/ProcessRequest.asp";
  CHttpPoster poster;
  const CServiceCheck check = CheckServiceAnswers(url, poster);
  EXPECT_FALSE(check.m_bAnswers);
  EXPECT_EQ(check.m_strText, "Nothing answers at 127.0.0.1:" + std::to_string(port) +
                                 ": the service is not running there, or the port is wrong.");

  m_server.CloseUnanswered();
  EXPECT_FALSE(CheckServiceAnswers(m_server.Url("/"), poster).m_bAnswers);
}

} // namespace
