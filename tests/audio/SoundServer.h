#pragma once

#include "TempDir.h"

#include <memory>
#include <string>
#include <sys/types.h>

// A PulseAudio server for the sound tests, with a null sink to play to and a null source to
// record from. The server a test run already has (scripts/test.sh starts one) is used when
// it answers; otherwise one of the test's own is started on a socket in a private folder and
// PULSE_SERVER points at it, and it is stopped when this is destroyed. Set it up before the
// first use of Qt Multimedia's devices in the process: Qt connects once.
class CSoundServer {
public:
  // own: always a server of this test's own, never the one the run has.
  explicit CSoundServer(bool own = false);
  ~CSoundServer();
  // Ends the server of this test's own at once, as a crash would.
  void Kill();
  CSoundServer(const CSoundServer&) = delete;
  CSoundServer& operator=(const CSoundServer&) = delete;

  // Whether a server answers; when not, Why says what is missing.
  bool IsRunning() const { return m_bRunning; }
  const std::string& Why() const { return m_strWhy; }
  // Whether pulseaudio is installed at all (the tests are skipped without it).
  static bool IsInstalled();

private:
  std::unique_ptr<CTempDir> m_pDir;
  pid_t m_nPid = -1;
  bool m_bRunning = false;
  std::string m_strWhy;
};

// Makes every PulseAudio client of this process find no server (and start none).
void PointAtNoSoundServer(const std::string& folder);
