// The hosting service under load: slidewright-hostd serving a private data folder on a free
// loopback port, and several clients publishing movies to it at once, each posting its next
// request as soon as the last is answered, for a fixed window. Prints the publishes done, the
// failures, publishes a second, the latency percentiles, the movie data taken a second, and the
// service's peak memory.
//
//   slidewright_bench_hostd [--seconds N] [--clients N] [--movie-kb N]
//
// Each publish verifies the account password with argon2id (64 MB, interactive cost) before the
// movie is looked at; on a small machine that hashing is most of the time and of the memory, so
// the figures say more about the hash than about the transfer and the storing of the movie.
//
// Exits non-zero when the service did not start, when a publish failed, or when none was done.
#include "../tests/hostd/TestMovie.h"
#include "BenchMemory.h"
#include "publish/HttpPoster.h"
#include "publish/ServiceDocuments.h"

#include <algorithm>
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
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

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
  double m_dSeconds = 15;
  int m_nClients = 8;
  int m_nMovieKb = 1024;
};

bool ParseOptions(int argc, char** argv, SOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--seconds" && hasValue)
      options.m_dSeconds = std::atof(argv[++i]);
    else if (arg == "--clients" && hasValue)
      options.m_nClients = std::atoi(argv[++i]);
    else if (arg == "--movie-kb" && hasValue)
      options.m_nMovieKb = std::atoi(argv[++i]);
    else
      return false;
  }
  return options.m_dSeconds > 0 && options.m_nClients > 0 && options.m_nClients <= 256 &&
         options.m_nMovieKb > 0;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for pid; its exit status, or -1 when a signal ended it.
int WaitExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<char*> ArgPointers(std::vector<std::string>& args) {
  std::vector<char*> pointers;
  for (std::string& arg : args)
    pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return pointers;
}

// "slidewright-hostd adduser --data DATA bench", the password on its standard input through a
// pipe, its output into logPath. True when it made the account.
bool AddAccount(const std::string& data, const std::string& logPath) {
  std::vector<std::string> args = {SLIDEWRIGHT_HOSTD, "adduser", "--data", data, kUser};
  std::vector<char*> argv = ArgPointers(args);
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0)
    return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  if (spawned != 0) {
    ::close(in[1]);
    std::fprintf(stderr, "could not run %s: %s\n", SLIDEWRIGHT_HOSTD, std::strerror(spawned));
    return false;
  }
  const std::string line = std::string(kPassword) + "\n";
  const bool written = ::write(in[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(in[1]);
  const int exit = WaitExit(pid);
  if (!written || exit != 0) {
    std::fprintf(stderr, "adduser failed (exit %d):\n%s", exit, ReadText(logPath).c_str());
    return false;
  }
  return true;
}

// slidewright-hostd serving the data folder on a free loopback port, its log into logPath.
class CService {
public:
  CService(const std::string& data, const std::string& logPath) {
    std::vector<std::string> args = {SLIDEWRIGHT_HOSTD, "serve", "--data", data, "--listen", "127.0.0.1:0"};
    std::vector<char*> argv = ArgPointers(args);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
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
  std::string RequestUrl() const { return m_strBaseUrl + "/KorvelFlash/ProcessRequest.asp"; }

  // SIGTERM, then waits (SIGKILL if it has not ended after kStopSeconds). Its exit status, -1
  // when a signal ended it, -2 when it was not running.
  int Stop() {
    if (m_pid <= 0)
      return -2;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(kStopSeconds);
    pid_t ended = 0;
    while ((ended = ::waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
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

} // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--seconds N] [--clients N] [--movie-kb N]\n", argv[0]);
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
  const std::string data = work + "/data";
  auto removeWork = [&] {
    std::error_code error;
    fs::remove_all(work, error);
  };

  if (!AddAccount(data, work + "/adduser.log")) {
    removeWork();
    return 1;
  }

  // The requests are made before the service starts: none of that work is in its memory or in
  // the clients' time.
  const std::size_t movieBytes = static_cast<std::size_t>(options.m_nMovieKb) * 1024;
  std::vector<std::string> requests;
  // A movie of its own for each client (the filler varies with the client).
  for (int i = 0; i < options.m_nClients; ++i)
    requests.push_back(MakePublishRequest(
        kUser, kPassword, UploadOf(MakeTestMovie(movieBytes, static_cast<unsigned>(i + 1))), "Bench"));

  const std::string logPath = work + "/hostd.log";
  CService service(data, logPath);
  if (!service.Started()) {
    service.Stop();
    std::fprintf(stderr, "the service did not start; its log:\n%s", ReadText(logPath).c_str());
    removeWork();
    return 1;
  }
  const std::string url = service.RequestUrl();

  std::printf("service: %s (%s)\n", url.c_str(), SLIDEWRIGHT_HOSTD);
  std::printf("clients: %d, movie: %.2f MB (%zu bytes, request %.2f MB), window: %.0f s\n",
              options.m_nClients, Mb(static_cast<double>(movieBytes)), movieBytes,
              Mb(static_cast<double>(requests[0].size())), options.m_dSeconds);
  std::printf("note: each publish verifies the account password with argon2id (64 MB, interactive cost); on "
              "%u cores that dominates the figures\n",
              std::thread::hardware_concurrency());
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

  const long peakKb = ProcStatusKb("VmHWM", std::to_string(service.Pid()));
  const long rssKb = ProcStatusKb("VmRSS", std::to_string(service.Pid()));
  const int exitStatus = service.Stop();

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
  if (peakKb > 0)
    std::printf("service memory: peak %.1f MB (VmHWM), %.1f MB resident at the end\n",
                static_cast<double>(peakKb) / 1024.0, static_cast<double>(rssKb) / 1024.0);
  else
    std::printf("service memory: could not be read\n");
  if (exitStatus >= 0)
    std::printf("service stopped with SIGTERM: exit status %d\n", exitStatus);
  else
    std::printf("service stopped with SIGTERM: it ended by a signal, not by exiting\n");
  for (const std::string& failure : failures)
    std::printf("failure: %s\n", failure.c_str());
  if (failed > 0 || exitStatus != 0)
    std::printf("service log:\n%s", ReadText(logPath).c_str());

  removeWork();
  if (done == 0 && failed == 0)
    std::fprintf(stderr, "no publish was done in the window\n");
  return failed > 0 || done == 0 ? 1 : 0;
}
