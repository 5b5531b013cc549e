#pragma once

#include "TempDir.h"

#include <string>
#include <sys/types.h>
#include <vector>

// slidewright-hostd started by a test: "serve" on a free loopback port over dataFolder, with
// extra options; stopped (SIGTERM, then waited for) by Stop or at the end of the test.
class CHostdProcess {
public:
  explicit CHostdProcess(const std::string& dataFolder, const std::vector<std::string>& extraArgs = {});
  ~CHostdProcess();
  CHostdProcess(const CHostdProcess&) = delete;
  CHostdProcess& operator=(const CHostdProcess&) = delete;

  // Whether it started and said where it listens.
  bool Started() const { return !m_strBaseUrl.empty(); }
  const std::string& BaseUrl() const { return m_strBaseUrl; } // "http://127.0.0.1:PORT" (https with TLS)
  std::string RequestUrl() const { return m_strBaseUrl + "/KorvelFlash/ProcessRequest.asp"; }
  // Its log (standard error) so far.
  std::string Log() const;
  int Port() const;
  pid_t Pid() const { return m_pid; }
  // SIGTERM, then waits: the exit status, or -1 when it ended by a signal or was not running.
  // A service that has not ended a minute after the signal is killed (and -1 returned): a
  // hang guard, far beyond any slow machine.
  int Stop();

private:
  CTempDir m_dir;
  pid_t m_pid = -1;
  std::string m_strBaseUrl;
};

// Runs "slidewright-hostd ARGS..." with input on its standard input.
struct CProcessResult;
CProcessResult RunHostd(const std::vector<std::string>& args, const std::string& input = {});

// The .eml files of a mail folder, waited for until there are count of them (a few seconds at most).
std::vector<std::string> WaitForMailFiles(const std::string& folder, std::size_t count);

// Makes an account in dataFolder; false (with the reason on the test's output) when it failed.
bool AddHostdAccount(const std::string& dataFolder, const std::string& name, const std::string& password);
