// The hosting service under load and under attack: slidewright-hostd serving a private data
// folder on a free loopback port (127.0.0.1 only), one fresh service for each scenario.
//
//   load     --clients N publishers at once, each posting its next request as soon as the last
//            is answered, for --seconds: publishes done, failures, publishes a second, latency
//            percentiles, movie data a second, the service's peak memory.
//   slow     --slow N connections that send a byte a second and never finish a request; with
//            them open, normal publishes one after another (their latency), then SIGTERM and
//            the time the service takes to exit.
//   chunked  one chunked request body sent as fast as it goes, up to 500 MB: how much was sent
//            before the service refused it, its answer, the service's peak memory.
//   unauth   eight requests with 40 MB bodies at once from users that do not exist: the
//            service's peak memory, and what it still holds afterwards.
//
//   slidewright_bench_hostd [--scenario all|load|slow|chunked|unauth] [--seconds N]
//                           [--clients N] [--movie-kb N] [--slow N]
//
// Each publish verifies the account password with argon2id (64 MB, interactive cost) before the
// movie is looked at; on a small machine that hashing is most of the time and of the memory.
//
// Exits non-zero when a service did not start, a publish failed, or none was done.
#include "../tests/hostd/TestMovie.h"
#include "BenchChild.h"
#include "BenchMemory.h"
#include "publish/HttpPoster.h"
#include "publish/ServiceDocuments.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench password";
constexpr int kStartSeconds = 30; // for the service to say where it listens
constexpr int kStopSeconds = 30;  // for it to finish the requests in hand after SIGTERM

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Mb(double bytes) {
  return bytes / 1048576.0;
}

struct SOptions {
  std::string m_strScenario = "all";
  double m_dSeconds = 15;
  int m_nClients = 50;
  int m_nMovieKb = 1024;
  int m_nSlow = 50;
};

bool ParseOptions(int argc, char** argv, SOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--scenario" && hasValue)
      options.m_strScenario = argv[++i];
    else if (arg == "--slow" && hasValue)
      options.m_nSlow = std::atoi(argv[++i]);
    else if (arg == "--seconds" && hasValue)
      options.m_dSeconds = std::atof(argv[++i]);
    else if (arg == "--clients" && hasValue)
      options.m_nClients = std::atoi(argv[++i]);
    else if (arg == "--movie-kb" && hasValue)
      options.m_nMovieKb = std::atoi(argv[++i]);
    else
      return false;
  }
  const std::string& scenario = options.m_strScenario;
  return (scenario == "all" || scenario == "load" || scenario == "slow" || scenario == "chunked" ||
          scenario == "unauth") &&
         options.m_dSeconds > 0 && options.m_dSeconds <= 600 && options.m_nClients > 0 &&
         options.m_nClients <= 256 && options.m_nMovieKb > 0 && options.m_nMovieKb <= 32 * 1024 &&
         options.m_nSlow >= 0 && options.m_nSlow <= 500;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "slidewright-hostd adduser --data DATA bench", the password on its standard input through a
// pipe, its output into logPath. True when it made the account.
bool AddAccount(const std::string& data, const std::string& logPath) {
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0)
    return false;
  pid_t pid = -1;
  const int spawned = CBenchChild({SLIDEWRIGHT_HOSTD, "adduser", "--data", data, kUser})
                          .In(BenchFd(in[0]))
                          .Out(BenchFile(logPath))
                          .Err(BenchFile(logPath))
                          .Start(pid);
  ::close(in[0]);
  if (spawned != 0) {
    ::close(in[1]);
    std::fprintf(stderr, "could not run %s: %s\n", SLIDEWRIGHT_HOSTD, std::strerror(spawned));
    return false;
  }
  const std::string line = std::string(kPassword) + "\n";
  const bool written = ::write(in[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(in[1]);
  const int exit = WaitBenchChild(pid);
  if (!written || exit != 0) {
    std::fprintf(stderr, "adduser failed (exit %d):\n%s", exit, ReadText(logPath).c_str());
    return false;
  }
  return true;
}

// slidewright-hostd serving the data folder on a free loopback port, its log into logPath.
class CService {
public:
  CService(const std::string& data, const std::string& logPath, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {SLIDEWRIGHT_HOSTD, "serve", "--data", data, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
      return;
    const int spawned = CBenchChild(std::move(args))
                            .In(BenchFile("/dev/null"))
                            .Out(BenchFd(out[1]))
                            .Err(BenchFile(logPath))
                            .Start(m_pid);
    ::close(out[1]);
    if (spawned != 0) {
      m_pid = -1;
      ::close(out[0]);
      std::fprintf(stderr, "could not run %s: %s\n", SLIDEWRIGHT_HOSTD, std::strerror(spawned));
      return;
    }
    // The read end stays open while the service runs, so that nothing it writes later meets a
    // closed pipe.
    m_nOut = out[0];
    // "slidewright-hostd: listening on http://127.0.0.1:PORT (requests: /KorvelFlash/ProcessRequest.asp)"
    std::string line;
    const auto deadline = Clock::now() + std::chrono::seconds(kStartSeconds);
    while (Clock::now() < deadline) {
      pollfd wait{m_nOut, POLLIN, 0};
      if (::poll(&wait, 1, 200) <= 0)
        continue;
      char c = 0;
      if (::read(m_nOut, &c, 1) != 1 || c == '\n')
        break;
      line += c;
    }
    const std::size_t at = line.find("http://");
    if (at != std::string::npos)
      m_strBaseUrl = line.substr(at, line.find(' ', at) - at);
    else
      std::fprintf(stderr, "the service did not say where it listens (it said \"%s\")\n", line.c_str());
  }
  ~CService() { Stop(); }
  CService(const CService&) = delete;
  CService& operator=(const CService&) = delete;

  bool Started() const { return !m_strBaseUrl.empty(); }
  pid_t Pid() const { return m_pid; }
  int Port() const { return std::atoi(m_strBaseUrl.c_str() + m_strBaseUrl.rfind(':') + 1); }
  // How long the last Stop took from the signal to the exit.
  double StopSeconds() const { return m_dStopSeconds; }
  std::string RequestUrl() const { return m_strBaseUrl + "/KorvelFlash/ProcessRequest.asp"; }

  // SIGTERM, then waits (SIGKILL if it has not ended after kStopSeconds). Its exit status, -1
  // when a signal ended it, -2 when it was not running.
  int Stop() {
    if (m_pid <= 0)
      return -2;
    ::kill(m_pid, SIGTERM);
    const auto signalled = Clock::now();
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(kStopSeconds);
    pid_t ended = 0;
    while ((ended = ::waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_dStopSeconds = SecondsSince(signalled);
    if (ended == 0) {
      std::fprintf(stderr, "the service had not ended %d s after SIGTERM: killed\n", kStopSeconds);
      ::kill(m_pid, SIGKILL);
      while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    m_pid = -1;
    if (m_nOut >= 0)
      ::close(m_nOut);
    m_nOut = -1;
    if (ended < 0)
      return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  pid_t m_pid = -1;
  int m_nOut = -1;
  std::string m_strBaseUrl;
  double m_dStopSeconds = 0;
};

struct SClientResult {
  std::vector<double> m_latencies; // seconds, one a publish that was answered
  int m_nDone = 0, m_nFailed = 0;
  std::string m_strFirstFailure;
};

// Posts request again and again until the window ends; a publish counts as done when the
// service answered with statusCode "0".
void RunClient(const std::string& url, const std::string& request, Clock::time_point end,
               SClientResult& result) {
  CHttpPoster poster;
  std::string response;
  while (Clock::now() < end) {
    response.clear();
    const auto start = Clock::now();
    const bool posted = poster.Post(url, request, response);
    const double seconds = SecondsSince(start);
    std::string failure;
    if (!posted) {
      failure = "not answered (connection error " + std::to_string(poster.GetResultCode()) + ")";
    } else {
      const CPublishResponse answer = ReadPublishResponse(response);
      if (answer.m_strStatusCode != "0")
        failure =
            "HTTP " + std::to_string(poster.GetResultCode()) + ", statusCode \"" + answer.m_strStatusCode +
            "\": " +
            (answer.m_bXml ? answer.m_strDescription : "not a service document: " + answer.m_strParseError);
    }
    result.m_latencies.push_back(seconds);
    if (failure.empty()) {
      ++result.m_nDone;
    } else {
      ++result.m_nFailed;
      if (result.m_strFirstFailure.empty())
        result.m_strFirstFailure = failure;
    }
  }
}

// The nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty())
    return 0;
  const std::size_t rank =
      static_cast<std::size_t>(std::max(1.0, std::ceil(p / 100.0 * static_cast<double>(sorted.size()))));
  return sorted[std::min(rank, sorted.size()) - 1];
}

// A TCP connection to the service, non-blocking once connected; -1 when it could not connect.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendText(int fd, const std::string& text) {
  return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Whether the service has closed fd (without waiting).
bool ClosedByPeer(int fd) {
  pollfd wait{fd, POLLIN, 0};
  if (::poll(&wait, 1, 0) <= 0)
    return false;
  char c = 0;
  return ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

// A data folder with the bench account, and the service on it; nullptr when either failed.
std::unique_ptr<CService> StartService(const std::string& work, const std::string& name,
                                       const std::vector<std::string>& extra = {}) {
  const std::string data = work + "/" + name;
  if (!AddAccount(data, work + "/" + name + "-adduser.log"))
    return nullptr;
  auto service = std::make_unique<CService>(data, work + "/" + name + ".log", extra);
  if (!service->Started()) {
    service->Stop();
    std::fprintf(stderr, "the service did not start; its log:\n%s",
                 ReadText(work + "/" + name + ".log").c_str());
    return nullptr;
  }
  return service;
}

void PrintMemory(const char* what, long peakKb, long nowKb) {
  if (peakKb > 0)
    std::printf("%s: peak %.1f MB (VmHWM), %.1f MB resident now\n", what,
                static_cast<double>(peakKb) / 1024.0, static_cast<double>(nowKb) / 1024.0);
  else
    std::printf("%s: could not be read\n", what);
}

// Many publishers at once for a window. False when a publish failed or none was done.
bool RunLoad(const SOptions& options, const std::string& work) {
  std::printf("== load: %d publishers at once for %.0f s\n", options.m_nClients, options.m_dSeconds);
  // The requests are made before the service starts: none of that work is in its memory or in
  // the clients' time.
  const std::size_t movieBytes = static_cast<std::size_t>(options.m_nMovieKb) * 1024;
  std::vector<std::string> requests;
  // A movie of its own for each client (the filler varies with the client).
  for (int i = 0; i < options.m_nClients; ++i)
    requests.push_back(MakePublishRequest(
        kUser, kPassword, UploadOf(MakeTestMovie(movieBytes, static_cast<unsigned>(i + 1))), "Bench"));
  std::unique_ptr<CService> service = StartService(work, "load");
  if (!service)
    return false;
  const std::string url = service->RequestUrl();
  std::printf("movie: %.2f MB (%zu bytes, request %.2f MB)\n", Mb(static_cast<double>(movieBytes)),
              movieBytes, Mb(static_cast<double>(requests[0].size())));
  std::fflush(stdout);

  std::vector<SClientResult> results(static_cast<std::size_t>(options.m_nClients));
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.m_dSeconds));
  {
    std::vector<std::jthread> clients;
    for (int i = 0; i < options.m_nClients; ++i)
      clients.emplace_back(RunClient, std::cref(url), std::cref(requests[static_cast<std::size_t>(i)]), end,
                           std::ref(results[static_cast<std::size_t>(i)]));
  }
  // The publishes in hand when the window closed were finished, and count.
  const double elapsed = SecondsSince(start);
  const long peakKb = ProcStatusKb("VmHWM", std::to_string(service->Pid()));
  const long rssKb = ProcStatusKb("VmRSS", std::to_string(service->Pid()));
  const int exitStatus = service->Stop();

  std::vector<double> latencies;
  int done = 0, failed = 0;
  std::vector<std::string> failures;
  for (const SClientResult& result : results) {
    latencies.insert(latencies.end(), result.m_latencies.begin(), result.m_latencies.end());
    done += result.m_nDone;
    failed += result.m_nFailed;
    if (!result.m_strFirstFailure.empty())
      failures.push_back(result.m_strFirstFailure);
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("requests: %zu in %.2f s: %d published, %d failed\n", latencies.size(), elapsed, done, failed);
  std::printf("publishes per second: %.2f\n", done / elapsed);
  std::printf("latency ms: p50 %.0f, p90 %.0f, p99 %.0f, max %.0f\n", Percentile(latencies, 50) * 1000,
              Percentile(latencies, 90) * 1000, Percentile(latencies, 99) * 1000,
              (latencies.empty() ? 0 : latencies.back()) * 1000);
  std::printf("movie data published: %.2f MB/s (%.1f MB in all)\n",
              Mb(static_cast<double>(movieBytes) * done) / elapsed,
              Mb(static_cast<double>(movieBytes) * done));
  PrintMemory("service memory", peakKb, rssKb);
  std::printf("service stopped with SIGTERM: exit status %d\n", exitStatus);
  for (const std::string& failure : failures)
    std::printf("failure: %s\n", failure.c_str());
  if (failed > 0 || exitStatus != 0)
    std::printf("service log:\n%s", ReadText(work + "/load.log").c_str());
  return failed == 0 && done > 0;
}

// Publishes while slow connections are open, then stops the service with them open.
bool RunSlow(const SOptions& options, const std::string& work) {
  std::printf("== slow: %d connections sending a byte a second\n", options.m_nSlow);
  std::unique_ptr<CService> service = StartService(work, "slow");
  if (!service)
    return false;
  std::vector<int> slow;
  for (int i = 0; i < options.m_nSlow; ++i) {
    const int fd = Connect(service->Port());
    if (fd < 0)
      break;
    SendText(fd, "POST /KorvelFlash/ProcessRequest.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    slow.push_back(fd);
  }
  std::atomic<bool> finished{false};
  std::thread trickle([&] {
    for (int round = 0; round < 120 && !finished; ++round) {
      for (const int fd : slow)
        SendText(fd, "x");
      for (int tick = 0; tick < 10 && !finished; ++tick)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const std::string request =
      MakePublishRequest(kUser, kPassword, UploadOf(MakeTestMovie(64 * 1024)), "Among slow clients");
  std::vector<double> latencies;
  int failed = 0;
  CHttpPoster poster;
  for (int i = 0; i < 5; ++i) {
    std::string response;
    const auto start = Clock::now();
    const bool posted = poster.Post(service->RequestUrl(), request, response);
    latencies.push_back(SecondsSince(start));
    if (!posted || ReadPublishResponse(response).m_strStatusCode != "0")
      ++failed;
  }
  int stillOpen = 0;
  for (const int fd : slow)
    stillOpen += ClosedByPeer(fd) ? 0 : 1;
  const int exitStatus = service->Stop();
  finished = true;
  trickle.join();
  for (const int fd : slow)
    ::close(fd);
  std::sort(latencies.begin(), latencies.end());
  std::printf("slow connections opened: %zu, still open at SIGTERM: %d\n", slow.size(), stillOpen);
  std::printf("publishes among them: %zu, %d failed; latency ms: p50 %.0f, max %.0f\n", latencies.size(),
              failed, Percentile(latencies, 50) * 1000, latencies.back() * 1000);
  std::printf("SIGTERM to exit with them open: %.2f s (exit status %d)\n", service->StopSeconds(),
              exitStatus);
  return failed == 0;
}

// One chunked body far beyond the limit, sent as fast as it goes.
bool RunChunked(const std::string& work) {
  std::printf("== chunked: one chunked body of up to 500 MB\n");
  std::unique_ptr<CService> service = StartService(work, "chunked");
  if (!service)
    return false;
  const int fd = Connect(service->Port());
  if (fd < 0)
    return false;
  SendText(fd,
           "POST /KorvelFlash/ProcessRequest.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\n"
           "Transfer-Encoding: chunked\r\n\r\n");
  const std::string chunk = "100000\r\n" + std::string(1024 * 1024, 'A') + "\r\n";
  constexpr std::size_t kMost = 500u * 1024 * 1024;
  std::size_t sent = 0, at = 0;
  std::string answer;
  const auto start = Clock::now();
  while (sent < kMost && SecondsSince(start) < 120) {
    pollfd wait{fd, POLLIN | POLLOUT, 0};
    if (::poll(&wait, 1, 10000) <= 0)
      break;
    if (wait.revents & POLLIN) {
      char buffer[4096];
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
      break;
    }
    if (wait.revents & (POLLHUP | POLLERR))
      break;
    const ssize_t written = ::send(fd, chunk.data() + at, chunk.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written < 0 && errno != EAGAIN)
      break;
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
      at = (at + static_cast<std::size_t>(written)) % chunk.size();
    }
  }
  const double seconds = SecondsSince(start);
  ::close(fd);
  // What the service holds once it has dropped the refused body (it reads on and drops the rest
  // for two seconds after answering).
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const long peakKb = ProcStatusKb("VmHWM", std::to_string(service->Pid()));
  const long rssKb = ProcStatusKb("VmRSS", std::to_string(service->Pid()));
  service->Stop();
  std::printf("sent %.1f MB in %.2f s before the answer: %s\n", Mb(static_cast<double>(sent)), seconds,
              answer.empty() ? "(none)" : answer.substr(0, answer.find('\r')).c_str());
  PrintMemory("service memory", peakKb, rssKb);
  return !answer.empty();
}

// Eight 40 MB bodies at once from users that do not exist.
bool RunUnauthenticated(const std::string& work) {
  std::printf("== unauth: eight 40 MB requests at once from unknown users\n");
  std::vector<std::string> requests;
  const std::string upload = UploadOf(MakeTestMovie(26 * 1024 * 1024));
  for (int i = 0; i < 8; ++i)
    requests.push_back(MakePublishRequest("nobody" + std::to_string(i), "a guess", upload, "Unwanted"));
  std::unique_ptr<CService> service = StartService(work, "unauth");
  if (!service)
    return false;
  const std::string pid = std::to_string(service->Pid());
  const long startKb = ProcStatusKb("VmRSS", pid);
  std::atomic<int> refused{0};
  const auto start = Clock::now();
  {
    std::vector<std::jthread> clients;
    for (const std::string& request : requests)
      clients.emplace_back([&service, &request, &refused] {
        CHttpPoster poster;
        std::string response;
        if (poster.Post(service->RequestUrl(), request, response) &&
            ReadPublishResponse(response).m_strStatusCode != "0")
          ++refused;
      });
  }
  const double seconds = SecondsSince(start);
  const long peakKb = ProcStatusKb("VmHWM", pid);
  const long afterKb = ProcStatusKb("VmRSS", pid);
  service->Stop();
  std::printf("request: %.1f MB each; %d of 8 refused in %.2f s\n",
              Mb(static_cast<double>(requests[0].size())), refused.load(), seconds);
  std::printf("service memory: %.1f MB resident before, peak %.1f MB (VmHWM), %.1f MB resident after\n",
              static_cast<double>(startKb) / 1024.0, static_cast<double>(peakKb) / 1024.0,
              static_cast<double>(afterKb) / 1024.0);
  return refused == 8;
}

} // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: %s [--scenario all|load|slow|chunked|unauth] [--seconds N] [--clients N] [--movie-kb N] "
        "[--slow N]\n",
        argv[0]);
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // The service is on this machine: no proxy between the clients and it.
  ::setenv("no_proxy", "127.0.0.1", 1);
  ::setenv("NO_PROXY", "127.0.0.1", 1);

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/slidewright-bench-hostd-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "could not make a temporary folder from %s: %s\n", pattern.c_str(),
                 std::strerror(errno));
    return 1;
  }
  const std::string work = pattern;
  std::printf("service: %s on %u cores\n", SLIDEWRIGHT_HOSTD, std::thread::hardware_concurrency());
  const std::string& scenario = options.m_strScenario;
  const bool all = scenario == "all";
  bool ok = true;
  if (all || scenario == "load")
    ok = RunLoad(options, work) && ok;
  if (all || scenario == "slow")
    ok = RunSlow(options, work) && ok;
  if (all || scenario == "chunked")
    ok = RunChunked(work) && ok;
  if (all || scenario == "unauth")
    ok = RunUnauthenticated(work) && ok;
  std::fflush(stdout);
  std::error_code error;
  fs::remove_all(work, error);
  return ok ? 0 : 1;
}
