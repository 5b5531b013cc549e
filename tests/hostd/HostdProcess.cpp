/*
 * Runs slidewright-hostd as a child process for a test, learns its address from the first line of
 * its standard output and ends it again, with helpers for its other commands and its mail folder.
 * The constructor sets m_pid and m_strBaseUrl, and the rest works from them: Stop signals the pid,
 * Port reads the URL. The child's standard error goes to a file in the object's own temporary
 * folder, so Log can still be read after Stop.
 */
#include "HostdProcess.h"

#include "Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

CHostdProcess::CHostdProcess(const std::string& dataFolder, const std::vector<std::string>& extraArgs) {
  std::vector<std::string> argv = {SLIDEWRIGHT_HOSTD, "serve",    "--data",
                                   dataFolder,        "--listen", "127.0.0.1:0"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  // posix_spawn takes a null-ended array of writable pointers. They point into argv's strings, so
  // argv must not change from here on.
  std::vector<char*> args;
  for (std::string& arg : argv)
    args.push_back(arg.data());
  args.push_back(nullptr);

  int out[2];
  // Close-on-exec leaves the child only the copy made on descriptor 1, so its exit gives the
  // reader end of file.
  if (::pipe2(out, O_CLOEXEC) != 0)
    return;
  const std::string logPath = m_dir.Path("log");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int spawned = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    // A failed spawn may leave the pid unspecified; -1 keeps Stop from signalling some other
    // process.
    m_pid = -1;
    ::close(out[0]);
    return;
  }
  // The first line says where it listens: "slidewright-hostd: listening on http[s]://127.0.0.1:PORT (...)".
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  char c = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // The short poll lets the deadline be checked while the child is silent.
    pollfd wait{out[0], POLLIN, 0};
    if (::poll(&wait, 1, 200) <= 0)
      continue;
    if (::read(out[0], &c, 1) != 1 || c == '\n')
      break;
    line += c;
  }
  ::close(out[0]);
  const std::size_t at = line.find("http");
  if (at != std::string::npos)
    m_strBaseUrl = line.substr(at, line.find(' ', at) - at);
}

CHostdProcess::~CHostdProcess() {
  Stop();
}

std::string CHostdProcess::Log() const {
  std::ifstream in(m_dir.Path("log"));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int CHostdProcess::Stop() {
  // Makes a second call harmless, such as the destructor's after a test's own Stop.
  if (m_pid <= 0)
    return -1;
  ::kill(m_pid, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((ended = ::waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    std::cerr << "slidewright-hostd had not ended a minute after SIGTERM: killed\n";
    ::kill(m_pid, SIGKILL);
    // Reaps the killed child. ended is still 0, so the result is -1.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    status = -1;
  }
  m_pid = -1;
  m_strBaseUrl.clear();
  return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int CHostdProcess::Port() const {
  // The last colon precedes the port; the first belongs to the scheme.
  const std::size_t colon = m_strBaseUrl.rfind(':');
  return colon == std::string::npos ? 0 : std::atoi(m_strBaseUrl.c_str() + colon + 1);
}

CProcessResult RunHostd(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> argv = {SLIDEWRIGHT_HOSTD};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, {}, input);
}

bool AddHostdAccount(const std::string& dataFolder, const std::string& name, const std::string& password) {
  const CProcessResult result = RunHostd({"adduser", "--data", dataFolder, name}, password + "\n");
  if (result.m_nExit != 0)
    std::cerr << "adduser failed: " << result.m_strErr;
  return result.m_nExit == 0;
}

std::vector<std::string> WaitForMailFiles(const std::string& folder, std::size_t count) {
  std::vector<std::string> texts;
  for (int round = 0; round < 100; ++round) {
    texts.clear();
    std::error_code ec;
    // With ec a missing folder reads as empty instead of throwing. "7.eml.aB3xYz" has the
    // extension ".aB3xYz" and is passed over.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.path().extension() == ".eml") {
        std::ifstream in(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    if (texts.size() >= count)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return texts;
}
