// The service's limits against the real program, started with short limits: slow and greedy
// clients, bodies beyond the limit, memory of requests in flight, password guessing, and what
// an interrupted run leaves in the data folder.

#include "../../bench/BenchMemory.h"
#include "HostdProcess.h"
#include "Process.h"
#include "RawClient.h"
#include "TempDir.h"
#include "TestMovie.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kPassword = "albums & more";

// Whether the service's log says text, waiting a few seconds for it.
bool WaitForLog(const CHostdProcess& host, const std::string& text) {
  for (int round = 0; round < 200; ++round) {
    if (host.Log().find(text) != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class HostdLimitsTest : public ::testing::Test {
protected:
  HostdLimitsTest() { EXPECT_TRUE(AddHostdAccount(Data(), "ann", kPassword)); }

  std::string Data() const { return m_dir.Path("data"); }

  // Posts a publish request with httplib (a minute's time-out, so a service that never answers
  // fails the test instead of hanging it); the status, the body and the Retry-After header.
  static int Post(const CHostdProcess& host, const std::string& request, std::string* body = nullptr,
                  std::string* retryAfter = nullptr) {
    httplib::Client client(host.BaseUrl());
    client.set_read_timeout(60);
    client.set_write_timeout(60);
    const httplib::Result result = client.Post("/KorvelFlash/ProcessRequest.asp", request, "text/xml");
    if (!result)
      return -1;
    if (body)
      *body = result->body;
    if (retryAfter)
      *retryAfter = result->get_header_value("Retry-After");
    return result->status;
  }

  CTempDir m_dir;
};

TEST_F(HostdLimitsTest, APublishGoesThroughWhileManyClientsTrickleAndTheServiceStillStops) {
  // Two workers and twenty clients that send a byte now and then: none of them may hold a worker.
  CHostdProcess host(Data(), {"--threads", "2", "--header-seconds", "300"});
  ASSERT_TRUE(host.Started()) << host.Log();
  std::vector<std::unique_ptr<CRawClient>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<CRawClient>(host.Port()));
    ASSERT_TRUE(slow.back()->Connected());
    slow.back()->Send("POST /KorvelFlash/ProcessRequest.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
  }
  std::atomic<bool> published{false};
  std::thread trickle([&] {
    for (int round = 0; round < 240 && !published; ++round) {
      for (auto& client : slow)
        client->Send("x");
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });
  std::string body;
  const int status = Post(host, MakePublishRequest("ann", kPassword, UploadOf(MakeTestMovie(3000))), &body);
  published = true;
  trickle.join();
  EXPECT_EQ(status, 200) << body << host.Log();
  EXPECT_EQ(ReadPublishResponse(body).m_strStatusCode, "0") << body;
  EXPECT_EQ(host.Stop(), 0) << "SIGTERM ends the service while the slow clients are connected\n"
                            << host.Log();
}

TEST_F(HostdLimitsTest, ARequestThatComesTooSlowlyIsCutOffWhateverItsPace) {
  // A byte every 200 ms would keep any per-read time-out from firing: the deadline is the whole
  // request's.
  const struct {
    const char* name;
    std::string start;
    const char* logged;
  } cases[] = {
      {"headers",
       "GET /ruffle/ruffle.js HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", "headers did not arrive within 1 s"},
      {"body",
       "POST /KorvelFlash/ProcessRequest.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
       "100000\r\n\r\n<XML>",
       "body came slower than 1 KB/s"},
  };
  CHostdProcess host(Data(), {"--header-seconds", "1", "--min-rate-kb", "1"});
  ASSERT_TRUE(host.Started()) << host.Log();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRawClient client(host.Port());
    ASSERT_TRUE(client.Send(c.start));
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
      for (int round = 0; round < 150 && !stop && client.Send("x"); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    bool closed = false;
    client.ReadUntilClosed(closed);
    stop = true;
    trickle.join();
    EXPECT_TRUE(closed) << host.Log();
    // The service closes first and says why just after.
    EXPECT_TRUE(WaitForLog(host, c.logged)) << host.Log();
  }
}

TEST_F(HostdLimitsTest, ConnectionsFromOneAddressAreCapped) {
  CHostdProcess host(Data(), {"--max-connections-per-address", "3", "--header-seconds", "300"});
  ASSERT_TRUE(host.Started()) << host.Log();
  std::vector<std::unique_ptr<CRawClient>> open;
  for (int i = 0; i < 3; ++i) {
    open.push_back(std::make_unique<CRawClient>(host.Port()));
    ASSERT_TRUE(open.back()->Send("GET /ruffle/ruffle.js HTTP/1.1\r\n"));
  }
  CRawClient fourth(host.Port());
  bool closed = false;
  const std::string answer = fourth.ReadUntilClosed(closed);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 503 ")) << answer;
  EXPECT_TRUE(WaitForLog(host, "connection refused: too many open")) << host.Log();

  // One of the three gone, the address may connect again (once the service has seen it go).
  open.pop_back();
  int status = 0;
  for (int attempt = 0; attempt < 200 && status != 404; ++attempt) {
    httplib::Client client(host.BaseUrl());
    const httplib::Result result = client.Get("/nothing");
    status = result ? result->status : -1;
    if (status != 404)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(status, 404);
}

TEST_F(HostdLimitsTest, AChunkedBodyBeyondTheLimitIsRefusedAsItArrives) {
  CHostdProcess host(Data(), {"--max-movie-mb", "1"});
  ASSERT_TRUE(host.Started()) << host.Log();
  CRawClient client(host.Port());
  ASSERT_TRUE(client.Send("POST /KorvelFlash/ProcessRequest.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n"));
  // Chunks of 64 KB, up to 256 MB, until the service answers.
  const std::string chunk = "10000\r\n" + std::string(65536, 'A') + "\r\n";
  constexpr std::size_t kMost = 256u * 1024 * 1024;
  std::size_t sent = 0, at = 0;
  bool answered = false;
  while (sent < kMost) {
    pollfd wait{client.Fd(), POLLIN | POLLOUT, 0};
    if (::poll(&wait, 1, 30000) <= 0)
      break;
    if (wait.revents & (POLLIN | POLLHUP | POLLERR)) {
      answered = (wait.revents & POLLIN) != 0;
      break;
    }
    const ssize_t written =
        ::send(client.Fd(), chunk.data() + at, chunk.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written < 0 && errno != EAGAIN)
      break;
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
      at = (at + static_cast<std::size_t>(written)) % chunk.size();
    }
  }
  ASSERT_TRUE(answered) << "sent " << sent << " bytes\n" << host.Log();
  bool closed = false;
  const std::string answer = client.ReadUntilClosed(closed);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 413 ")) << answer;
  EXPECT_NE(answer.find("statusCode=\"302\""), std::string::npos) << answer;
  // The limit is about 1.4 MB; what the sockets hold on the way adds a few megabytes at most.
  EXPECT_LT(sent, 32u * 1024 * 1024) << "the service read on long past the limit";
}

TEST_F(HostdLimitsTest, MemoryOfRequestsInFlightIsBoundedAndGivenBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory (shadow, quarantine) hides the service's";
#endif
  // Eight unauthenticated requests of about 10 MB each at once, with room for one such body.
  CHostdProcess host(Data(), {"--max-movie-mb", "8", "--request-memory-mb", "12"});
  ASSERT_TRUE(host.Started()) << host.Log();
  const std::string upload = UploadOf(MakeTestMovie(6 * 1024 * 1024));
  std::vector<std::future<int>> posted;
  for (int i = 0; i < 8; ++i)
    posted.push_back(std::async(std::launch::async, [&host, &upload, i] {
      return Post(host, MakePublishRequest("nobody" + std::to_string(i), "guess", upload));
    }));
  for (auto& one : posted)
    EXPECT_EQ(one.get(), 403) << host.Log();
  // Unbounded, the service held every body at once, twice over, beside a 64 MB password check
  // each: far above 500 MB. Bounded, one body and one check at a time.
  const long peakKb = ProcStatusKb("VmHWM", std::to_string(host.Pid()));
  const long nowKb = ProcStatusKb("VmRSS", std::to_string(host.Pid()));
  EXPECT_LT(peakKb, 300 * 1024) << "peak " << peakKb << " kB";
  EXPECT_LT(nowKb, 64 * 1024) << "resident after the requests: " << nowKb << " kB (peak " << peakKb << " kB)";
}

TEST_F(HostdLimitsTest, WrongPasswordsAreThrottled) {
  // A lock long enough to outlast the test however slow the machine (its end is the unit test's).
  CHostdProcess host(Data(), {"--login-failures", "2", "--login-lock-seconds", "600"});
  ASSERT_TRUE(host.Started()) << host.Log();
  const std::string upload = UploadOf(MakeTestMovie(2000));
  const std::string wrong = MakePublishRequest("ann", "not her password", upload);
  const std::string right = MakePublishRequest("ann", kPassword, upload);
  EXPECT_EQ(Post(host, wrong), 403);
  EXPECT_EQ(Post(host, wrong), 403);
  EXPECT_EQ(Post(host, wrong), 403) << "the third wrong password is checked, and locks the account";
  std::string body, retryAfter;
  EXPECT_EQ(Post(host, right, &body, &retryAfter), 429) << "locked, even the right password waits";
  const CPublishResponse refused = ReadPublishResponse(body);
  EXPECT_EQ(refused.m_strStatusCode, "200");
  EXPECT_NE(refused.m_strDescription.find("Too many wrong passwords"), std::string::npos) << body;
  EXPECT_FALSE(retryAfter.empty());
  EXPECT_NE(host.Log().find("Publish user=ann throttled"), std::string::npos) << host.Log();
  EXPECT_EQ(host.Log().find("not her password"), std::string::npos);
}

TEST_F(HostdLimitsTest, AStartSweepsWhatAnInterruptedRunLeftAndKeepsTheFolderToItself) {
  std::filesystem::create_directories(Data() + "/mail");
  std::filesystem::create_directories(Data() + "/tours");
  const auto make = [this](const std::string& name) { std::ofstream(Data() + "/" + name) << "x"; };
  make("mail/7.eml");
  make("mail/7.eml.aB3xYz");
  make("mail/notes.txt");
  make("tours/0123456789abcdef0123456789abcdef.swf.Qw12Er");

  CHostdProcess host(Data());
  ASSERT_TRUE(host.Started()) << host.Log();
  EXPECT_TRUE(std::filesystem::exists(Data() + "/mail/7.eml")) << "a delivered message stays";
  EXPECT_TRUE(std::filesystem::exists(Data() + "/mail/notes.txt")) << "not the service's";
  EXPECT_FALSE(std::filesystem::exists(Data() + "/mail/7.eml.aB3xYz"));
  EXPECT_TRUE(std::filesystem::is_empty(Data() + "/tours"));

  // A second service on the same folder would sweep the first one's writes away: it is refused.
  const CProcessResult second = RunHostd({"serve", "--data", Data(), "--listen", "127.0.0.1:0"});
  EXPECT_EQ(second.m_nExit, 1);
  EXPECT_NE(second.m_strErr.find("another slidewright-hostd serves"), std::string::npos) << second.m_strErr;
}

} // namespace
