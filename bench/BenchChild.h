#pragma once

// Programs the benchmarks run: started with posix_spawn (found in PATH when the name has no
// '/'), with this program's environment and their standard streams where the benchmark wants
// them, and waited for with the time they took and their resource usage.

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

// Where one standard stream of a child goes: this program's own when neither is set, else a
// descriptor of this program, else a file opened for the child (read for standard input,
// written from its start for the others).
struct SBenchStream {
  int m_nFd = -1;
  std::string m_strPath;
};

inline SBenchStream BenchFd(int fd) {
  return {fd, {}};
}

inline SBenchStream BenchFile(std::string path) {
  return {-1, std::move(path)};
}

// Waits for pid to end, with its resource usage into usage when given: its exit status, or -1
// when a signal ended it or it could not be waited for.
inline int WaitBenchChild(pid_t pid, struct rusage* usage = nullptr) {
  int status = 0;
  pid_t ended = 0;
  while ((ended = wait4(pid, &status, 0, usage)) < 0 && errno == EINTR) {
  }
  return ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct SBenchRun {
  bool m_bOk = false;    // it started and exited with status 0
  double m_dSeconds = 0; // from before its start to its end
  // Its resource usage (ru_maxrss: its peak resident memory in kB).
  struct rusage m_usage {};
};

// A program to run, by its name and arguments, with its standard streams. An error file that
// is the output file too is opened once, both streams writing into it in turn.
class CBenchChild {
public:
  explicit CBenchChild(std::vector<std::string> args) : m_args(std::move(args)) {}

  CBenchChild& In(SBenchStream stream) {
    m_in = std::move(stream);
    return *this;
  }
  CBenchChild& Out(SBenchStream stream) {
    m_out = std::move(stream);
    return *this;
  }
  CBenchChild& Err(SBenchStream stream) {
    m_err = std::move(stream);
    return *this;
  }

  // Starts it: 0 with its pid, else the error number of why it could not start.
  int Start(pid_t& pid) const {
    if (m_args.empty())
      return EINVAL;
    std::vector<std::string> args = m_args;
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    Direct(actions, m_in, 0, O_RDONLY);
    Direct(actions, m_out, 1, kWrite);
    if (m_err.m_nFd < 0 && !m_err.m_strPath.empty() && m_err.m_strPath == m_out.m_strPath)
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
      Direct(actions, m_err, 2, kWrite);
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
  }

  // Runs it to its end.
  SBenchRun Run() const {
    SBenchRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (Start(pid) != 0)
      return run;
    run.m_bOk = WaitBenchChild(pid, &run.m_usage) == 0;
    run.m_dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
  }

private:
  static void Direct(posix_spawn_file_actions_t& actions, const SBenchStream& stream, int target, int flags) {
    if (stream.m_nFd >= 0)
      posix_spawn_file_actions_adddup2(&actions, stream.m_nFd, target);
    else if (!stream.m_strPath.empty())
      posix_spawn_file_actions_addopen(&actions, target, stream.m_strPath.c_str(), flags, 0600);
  }

  std::vector<std::string> m_args;
  SBenchStream m_in;
  SBenchStream m_out;
  SBenchStream m_err;
};
