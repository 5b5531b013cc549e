#include "publish/HttpPoster.h"
#include "publish/ServiceTexts.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TinyHttpServer.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(HttpPosterTest, CollectsTheBodyInPiecesWithCrLf) {
  const struct {
    std::string body, collected;
  } cases[] = {
      {"", ""},
      {"abc", "abc\r\n"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\n\nb", "a\r\n\r\nb\r\n"},
      {std::string(5000, 'x'), std::string(4095, 'x') + "\r\n" + std::string(905, 'x') + "\r\n"},
      {std::string(4095, 'y') + "\n", std::string(4095, 'y') + "\r\n\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CHttpPoster::CollectPieces(c.body), c.collected) << c.body.size();
}

class HttpPosterExchange : public ::testing::Test {
protected:
  HttpPosterExchange() : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")) {
    std::ofstream(m_dir.Path("settings.ini")) << "";
  }
  CTempDir m_dir;
  CScopedEnv m_config;
  CTinyHttpServer m_server;
};

TEST_F(HttpPosterExchange, PostsTheDocumentAndKeepsAnyStatus) {
  m_server.Answer(200, std::string(5000, 'r'));
  CHttpPoster poster;
  std::vector<int> stages;
  poster.SetNotify([&stages](int stage) { stages.push_back(stage); });
  std::string response;
  ASSERT_TRUE(poster.Post(m_server.Url("/KorvelFlash/ProcessRequest.asp"), "<XML>body</XML>", response));
  EXPECT_EQ(poster.GetResultCode(), 200u);
  EXPECT_EQ(response, std::string(4095, 'r') + "\r\n" + std::string(905, 'r') + "\r\n");
  const CTinyHttpServer::CRequest request = m_server.LastRequest();
  EXPECT_EQ(request.m_strHead.rfind("POST /KorvelFlash/ProcessRequest.asp HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(request.m_strHead.find("Content-Type: text/xml"), std::string::npos);
  EXPECT_EQ(request.m_strBody, "<XML>body</XML>");
  EXPECT_EQ(stages, (std::vector<int>{10, 11, 20, 21, 30, 31, 40, 41, 50, 51, 60, 70, 100}));

  m_server.Answer(404, "<html><body>Not here</body></html>", "text/html");
  ASSERT_TRUE(poster.Post(m_server.Url("/x"), "<XML/>", response));
  EXPECT_EQ(poster.GetResultCode(), 404u);
  EXPECT_EQ(HttpErrorText(poster.GetResultCode()), "404 Error: Publication Page Could Not Be Found");
}

TEST_F(HttpPosterExchange, FailuresGiveConnectionErrors) {
  CHttpPoster poster;
  std::string response = "old";
  m_server.CloseUnanswered();
  EXPECT_FALSE(poster.Post(m_server.Url(), "<XML/>", response));
  EXPECT_EQ(poster.GetResultCode(), 12030u);
  EXPECT_EQ(response, "");

  // A port nobody listens on: the server's own, once it is gone.
  int port = 0;
  {
    CTinyHttpServer gone;
    port = gone.Port();
  }
  EXPECT_FALSE(poster.Post("http://127.0.0.1:" + std::to_string(port) + "/", "<XML/>", response));
  EXPECT_EQ(poster.GetResultCode(), 12029u);
}

TEST_F(HttpPosterExchange, OnlyHttpAndPlainHttpOnlyToThisMachine) {
  CHttpPoster poster;
  std::string response;
  for (const char* url : {"ftp://127.0.0.1/", "not a url", "file:///etc/passwd", "http://192.0.2.1/request"}) {
    EXPECT_FALSE(poster.Post(url, "<XML/>", response)) << url;
    EXPECT_EQ(poster.GetResultCode(), 0u) << url; // nothing was sent
  }
  const struct {
    const char* host;
    bool loopback;
  } hosts[] = {{"127.0.0.1", true}, {"127.1.2.3", true}, {"localhost", true}, {"::1", true},
               {"192.0.2.1", false}, {"127.example.org", false}, {"example.org", false}, {"127.0.0.1.evil.org", false}};
  for (const auto& h : hosts)
    EXPECT_EQ(CHttpPoster::IsLoopbackHost(h.host), h.loopback) << h.host;
}

} // namespace
