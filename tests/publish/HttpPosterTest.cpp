/*
 * Posts documents to servers on this machine and checks what the poster reports: whether an answer
 * came, the result code, the collected answer and the stages it announced. Ordinary exchanges run
 * against the fixture's small HTTP server; oversized, silent and slow answers come from a second
 * server, which is told how to behave before each Post. Post returns true for a 404 as well as for
 * a 200, and false when the exchange broke, with the reason in the result code. The fixture points
 * the settings at an empty file of its own.
 */
#include "publish/HttpPoster.h"

#include "LoopbackListener.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TinyHttpServer.h"
#include "publish/ServiceTexts.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace {

// Each line, and each 4095 characters of a longer one, becomes a piece closed by CR LF. So 5000
// characters come out as 4095 and 905. In the last row the piece is full just before the line
// feed, which then makes an empty piece of its own: two CR LF in a row.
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
  // The environment variable gets a path inside m_dir, so m_dir has to stay declared before
  // m_config.
  HttpPosterExchange() : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")) {
    std::ofstream(m_dir.Path("settings.ini")) << "";
  }
  CTempDir m_dir;
  CScopedEnv m_config;
  CTinyHttpServer m_server;
};

TEST_F(HttpPosterExchange, PostsTheDocumentAndKeepsAnyStatus) {
  // Longer than one collected piece, so the response checked below is not simply the bytes that
  // were sent.
  m_server.Answer(200, std::string(5000, 'r'));
  CHttpPoster poster;
  std::vector<int> stages;
  // The callback stays set for the second Post too and writes to stages by reference, so the
  // vector must live as long as the poster is used.
  poster.SetNotify([&stages](int stage) { stages.push_back(stage); });
  std::string response;
  ASSERT_TRUE(poster.Post(m_server.Url("/KorvelFlash/ProcessRequest.asp"), "<XML>body</XML>", response));
  EXPECT_EQ(poster.GetResultCode(), 200u);
  EXPECT_EQ(response, std::string(4095, 'r') + "\r\n" + std::string(905, 'r') + "\r\n");
  const CTinyHttpServer::CRequest request = m_server.LastRequest();
  EXPECT_EQ(request.m_strHead.rfind("POST /KorvelFlash/ProcessRequest.asp HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(request.m_strHead.find("Content-Type: text/xml"), std::string::npos);
  EXPECT_EQ(request.m_strBody, "<XML>body</XML>");
  // The whole list is compared, so a stage left out, repeated or out of order fails here.
  EXPECT_EQ(stages, (std::vector<int>{10, 11, 20, 21, 30, 31, 40, 41, 50, 51, 60, 70, 100}));

  // The same poster is used again: the new code and response replace those of the first exchange,
  // and a 404 still counts as an answer.
  m_server.Answer(404, "<html><body>Not here</body></html>", "text/html");
  ASSERT_TRUE(poster.Post(m_server.Url("/x"), "<XML/>", response));
  EXPECT_EQ(poster.GetResultCode(), 404u);
  EXPECT_EQ(HttpErrorText(poster.GetResultCode()), "404 Error: Publication Page Could Not Be Found");
}

// The body goes out in pieces: a large one arrives whole, and a cancel request stops the
// sending before the rest of it.
TEST_F(HttpPosterExchange, ALargeBodyArrivesWholeAndACancelStopsIt) {
  // Running numbers instead of one repeated character, so that a piece lost, doubled or out of
  // place changes the text.
  std::string body;
  for (int i = 0; body.size() < 3 * 1024 * 1024; ++i)
    body += std::to_string(i) + ";";
  m_server.Answer(200, "<XML/>");
  CHttpPoster poster;
  std::string response;
  ASSERT_TRUE(poster.Post(m_server.Url("/r"), body, response));
  EXPECT_EQ(m_server.LastRequest().m_strBody, body);

  bool cancel = false;
  std::vector<int> stages;
  // The request to cancel is raised from inside the stage 30 notification and stays raised. The
  // poster has to ask again after that stage, and must announce no further one.
  poster.SetNotify([&](int stage) {
    stages.push_back(stage);
    cancel = cancel || stage == 30;
  });
  poster.SetCancel([&cancel] { return cancel; });
  EXPECT_FALSE(poster.Post(m_server.Url("/r"), "<XML>other</XML>", response));
  EXPECT_EQ(poster.GetResultCode(), 12017u);
  EXPECT_EQ(stages.back(), 30);
}

TEST_F(HttpPosterExchange, FailuresGiveConnectionErrors) {
  CHttpPoster poster;
  // Old text in the response shows that a failed Post empties it.
  std::string response = "old";
  m_server.CloseUnanswered();
  EXPECT_FALSE(poster.Post(m_server.Url(), "<XML/>", response));
  EXPECT_EQ(poster.GetResultCode(), 12030u);
  EXPECT_EQ(response, "");

  // A port nobody listens on: the server's own, once it is gone.
  int port = 0;
  {
    // The inner block destroys the server before the Post, which leaves a port number that was
    // free a moment ago. A refused connection gives 12029, while one accepted and then closed
    // without an answer gave 12030 above.
    CTinyHttpServer gone;
    port = gone.Port();
  }
  EXPECT_FALSE(poster.Post("http://127.0.0.1:" + std::to_string(port) + "/", "<XML/>", response));
  EXPECT_EQ(poster.GetResultCode(), 12029u);
}

TEST_F(HttpPosterExchange, OnlyHttpAndPlainHttpOnlyToThisMachine) {
  CHttpPoster poster;
  std::string response;
  // These are refused before any connection is made, so the result code is 0 and not one of the
  // connection errors.
  for (const char* url :
       {"ftp://127.0.0.1/", "not a url", "file:///etc/passwd", "http://192.0.2.1/request"}) {
    EXPECT_FALSE(poster.Post(url, "<XML/>", response)) << url;
    EXPECT_EQ(poster.GetResultCode(), 0u) << url; // nothing was sent
  }
  // The whole 127 block counts as this machine, but only as a numeric address: a host name that
  // merely begins with 127 does not.
  const struct {
    const char* host;
    bool loopback;
  } hosts[] = {{"127.0.0.1", true},    {"127.1.2.3", true},          {"localhost", true},
               {"::1", true},          {"192.0.2.1", false},         {"127.example.org", false},
               {"example.org", false}, {"127.0.0.1.evil.org", false}};
  for (const auto& h : hosts)
    EXPECT_EQ(CHttpPoster::IsLoopbackHost(h.host), h.loopback) << h.host;
}

// A server that misbehaves as it is told, for one connection after another: it reads each
// request (pausing between pieces when told, as a slow line would), then sends the head and
// what its body source gives, until the source ends or the client goes away.
class CHostileServer {
public:
  // The body's next piece; empty when the body is complete.
  using Body = std::function<std::string(std::size_t sent)>;

  // Call this before the Post it is meant for. A connection already being handled keeps the
  // behaviour it copied at its start.
  void Behave(std::string head, Body body, std::chrono::milliseconds readPause = {}) {
    const std::lock_guard lock(m_mutex);
    m_strHead = std::move(head);
    m_body = std::move(body);
    m_readPause = readPause;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_listener.Port()) + "/"; }

private:
  void Handle(int client) {
    std::string head;
    Body body;
    std::chrono::milliseconds readPause{};
    {
      // Copied under the lock and then used without it, so that a long exchange does not hold up
      // the next Behave.
      const std::lock_guard lock(m_mutex);
      head = m_strHead;
      body = m_body;
      readPause = m_readPause;
    }
    if (readPause.count() > 0) {
      const int small = 16 * 1024; // a narrow window, so the client's sending follows the reading
      ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    // An empty head is sent successfully as nothing. With no body source either, the loop below
    // ends at once and the client meets plain silence.
    if (!ReadRequest(client, readPause) || !Send(client, head))
      return;
    for (std::size_t sent = 0;;) {
      const std::string piece = body ? body(sent) : std::string();
      if (piece.empty() || !Send(client, piece))
        break;
      // Counts body bytes only, not the head; the body source decides from this number what comes
      // next and when to stop.
      sent += piece.size();
    }
    // Whatever was not sent stays unsent: the client decides when it has had enough.
    WaitUntilClosed(client);
  }

  // Reads until the blank line after the head and then as many body bytes as Content-Length
  // announces. With the head ending at offset 150 and a length of 6, it stops once 160 bytes are
  // in: 150, the 4 bytes of the blank line, and 6.
  bool ReadRequest(int client, std::chrono::milliseconds pause) {
    std::string data;
    std::size_t headEnd = std::string::npos, wanted = 0;
    char buffer[16 * 1024];
    bool continued = false;
    while (headEnd == std::string::npos || data.size() < headEnd + 4 + wanted) {
      if (!WaitReadable(client))
        return false;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0)
        return false;
      data.append(buffer, static_cast<std::size_t>(n));
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        // A header that is not found gives npos, which is not below headEnd, so the length counts
        // as 0. The 15 skips the header's name and colon; strtoul passes over the space.
        const std::size_t at = data.find("Content-Length:");
        wanted = at < headEnd ? std::strtoul(data.c_str() + at + 15, nullptr, 10) : 0;
      }
      // A client that sent this header may hold its body back until it gets the interim answer, so
      // it has to go out before more is read, and only once.
      if (headEnd != std::string::npos && !continued && data.find("Expect: 100-continue") < headEnd) {
        continued = true;
        if (!Send(client, "HTTP/1.1 100 Continue\r\n\r\n"))
          return false;
      }
      if (pause.count() > 0)
        std::this_thread::sleep_for(pause);
    }
    return true;
  }

  bool WaitReadable(int client) {
    // Waits in steps of 50 ms so that a handler notices when the listener is stopping. A closed
    // connection also counts as readable; the recv that follows reports it.
    while (!m_listener.Stopping()) {
      pollfd ready{client, POLLIN, 0};
      if (::poll(&ready, 1, 50) > 0)
        return true;
    }
    return false;
  }

  bool Send(int client, std::string_view data) {
    for (std::size_t sent = 0; sent < data.size();) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
      // gone away into an error return instead of a signal that would end the test program.
      const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Keeps the connection open and discards what still arrives, so the client sees silence rather
  // than a closed connection.
  void WaitUntilClosed(int client) {
    char buffer[4096];
    while (WaitReadable(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
    }
  }

  std::mutex m_mutex;
  std::string m_strHead;
  Body m_body;
  std::chrono::milliseconds m_readPause{};
  // Declared last: the members its handler uses exist before the first connection and outlive the
  // listener.
  CLoopbackListener m_listener{[this](int client) { Handle(client); }};
};

// A body of size bytes in pieces of 64 KB; one that never ends when size is 0.
CHostileServer::Body BodyOf(std::size_t size) {
  // A size of 100000 gives 65536 bytes, then 34464, then an empty piece, which ends the body.
  return [size](std::size_t sent) {
    const std::size_t left = size == 0 ? 65536 : size - sent;
    return std::string(std::min<std::size_t>(left, 65536), 'a');
  };
}

// lengthHeader is a whole header line with its CR LF, or empty; without a length only the close of
// the connection would end the body.
std::string Head(const std::string& lengthHeader) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" + lengthHeader + "Connection: close\r\n\r\n";
}

TEST_F(HttpPosterExchange, AnAnswerBeyondAMegabyteIsNotRead) {
  // The limit is tried from both sides: exactly kMax bytes are kept, one more is refused. The
  // server does not close first, so without a length the poster has to count for itself and hang
  // up.
  constexpr std::size_t kMax = CHttpPoster::kMaxAnswerBytes;
  const struct {
    const char* what;
    std::string head;
    std::size_t size; // 0: without end
    bool kept;
  } cases[] = {
      {"544 MB announced", Head("Content-Length: 570425344\r\n"), 0, false},
      {"no length, without end", Head(""), 0, false},
      {"no length, one byte too many", Head(""), kMax + 1, false},
      {"exactly the most", Head("Content-Length: " + std::to_string(kMax) + "\r\n"), kMax, true},
  };
  CHostileServer server;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.Behave(c.head, BodyOf(c.size));
    CHttpPoster poster;
    std::string response;
    EXPECT_EQ(poster.Post(server.Url(), "<XML/>", response), c.kept);
    if (c.kept) {
      EXPECT_EQ(poster.GetResultCode(), 200u);
      EXPECT_EQ(response, CHttpPoster::CollectPieces(std::string(kMax, 'a')));
    } else {
      EXPECT_EQ(poster.GetResultCode(), 12152u);
      EXPECT_EQ(response, "");
    }
  }
  EXPECT_EQ(ConnectionErrorText(12152).rfind("Error: The server returned an invalid response.", 0), 0u);
}

// The idle limit runs from the last movement, not from the start of the exchange.
TEST_F(HttpPosterExchange, SilenceEndsTheExchangeButSlowProgressDoesNot) {
  constexpr std::chrono::milliseconds kIdle{1000};
  CHostileServer server;
  CHttpPoster poster;
  poster.SetTimeouts(std::chrono::seconds(30), kIdle);
  std::string response;

  // Nothing at all after the request; a head and half the body it announces, then nothing.
  const struct {
    const char* what;
    std::string head;
    CHostileServer::Body body;
  } silent[] = {
      {"no answer", "", nullptr},
      {"half an answer", Head("Content-Length: 100\r\n"), BodyOf(50)},
  };
  for (const auto& c : silent) {
    server.Behave(c.head, c.body);
    EXPECT_FALSE(poster.Post(server.Url(), "<XML/>", response)) << c.what;
    EXPECT_EQ(poster.GetResultCode(), 12002u) << c.what;
  }

  // A request read slowly (128 pieces, 10 ms apart) and an answer sent slowly (60 bytes, 25 ms
  // apart): each takes longer than the idle time in all, but something moves all the while.
  constexpr std::size_t kPieces = 60;
  server.Behave(
      Head("Content-Length: " + std::to_string(kPieces) + "\r\n"),
      [](std::size_t sent) {
        if (sent == kPieces)
          return std::string();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return std::string(1, 'b');
      },
      std::chrono::milliseconds(10));
  // Read in pieces of at most 16 KB, this takes at least 128 pauses of 10 ms, or 1.28 s; the
  // answer takes 60 times 25 ms, or 1.5 s. Both are beyond the idle second.
  const std::string upload(2 * 1024 * 1024, 'u');
  ASSERT_TRUE(poster.Post(server.Url(), upload, response)) << poster.GetResultCode();
  EXPECT_EQ(response, std::string(kPieces, 'b') + "\r\n");
}

} // namespace
