/*
 * Finds or starts a PulseAudio server for the tests and ends the one it started. The constructor
 * either settles for a server that already answers or spawns its own in a private folder, then
 * polls it with pactl until it answers, ends or runs out of time. PULSE_SERVER is changed only
 * once the new server has answered. The process id ties the parts together: it is above zero only
 * while there is a child to end, and both Kill and the destructor go by it.
 */
#include "SoundServer.h"

#include "Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Success is the exit code of "pactl info". With an empty name the -s option is left out, so pactl
// picks the server by its own defaults and environment.
bool ServerAnswers(const std::string& server) {
  std::vector<std::string> argv = {"pactl"};
  if (!server.empty()) {
    argv.push_back("-s");
    argv.push_back(server);
  }
  argv.push_back("info");
  return RunProcess(argv).m_nExit == 0;
}

// Looks in three fixed folders and not in PATH. The full path is needed because posix_spawn,
// unlike posix_spawnp, does no search of its own.
std::string FindProgram(const std::string& name) {
  for (const char* folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
    if (::access((std::string(folder) + name).c_str(), X_OK) == 0)
      return std::string(folder) + name;
  return {};
}

} // namespace

bool CSoundServer::IsInstalled() {
  return !FindProgram("pulseaudio").empty() && !FindProgram("pactl").empty();
}

CSoundServer::CSoundServer(bool own) {
  if (!IsInstalled()) {
    m_strWhy = "pulseaudio and pactl are not installed (scripts/setup.sh installs them)";
    return;
  }
  if (!own && ServerAnswers("")) {
    // The process id stays at -1 for a server that was already there, so neither Kill nor the
    // destructor touches it.
    m_bRunning = true;
    return;
  }
  // The folder is a member, and members are destroyed after the destructor's body, so the server
  // has ended before its files are removed.
  m_pDir = std::make_unique<CTempDir>();
  const std::string folder = m_pDir->Path();
  const std::string server = "unix:" + folder + "/native";
  // Without daemonizing, the spawned process is the server itself, so its id can be waited for and
  // signalled. An idle time of -1 keeps it alive while no client is connected.
  std::vector<std::string> argv = {FindProgram("pulseaudio"),
                                   "-n",
                                   "--daemonize=no",
                                   "--exit-idle-time=-1",
                                   "--disable-shm=yes",
                                   "--use-pid-file=no",
                                   "--log-target=file:" + folder + "/server.log",
                                   "-L",
                                   "module-native-protocol-unix socket=" + folder +
                                       "/native auth-anonymous=1",
                                   "-L",
                                   "module-null-sink sink_name=slidewright_null_sink",
                                   "-L",
                                   "module-null-source source_name=slidewright_null_source"};
  // The server keeps its state and runtime files in the private folder.
  std::vector<std::string> envText = {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder,
                                      "XDG_CONFIG_HOME=" + folder, "PATH=/usr/bin:/bin"};
  // These hold pointers into argv and envText, which must not change before the spawn returns.
  // Both lists end with a null pointer, as posix_spawn requires.
  std::vector<char*> args, env;
  for (std::string& arg : argv)
    args.push_back(arg.data());
  args.push_back(nullptr);
  for (std::string& entry : envText)
    env.push_back(entry.data());
  env.push_back(nullptr);
  if (::posix_spawn(&m_nPid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) {
    m_nPid = -1;
    m_strWhy = "pulseaudio could not be started";
    return;
  }
  // The server takes a moment to listen: asked until it answers or has ended. The deadline is
  // only there so that a server that neither answers nor ends fails the tests instead of
  // hanging them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (;;) {
    // The process id is kept on this way out, so the destructor still ends the silent server.
    if (std::chrono::steady_clock::now() > deadline) {
      m_strWhy = "pulseaudio did not answer";
      return;
    }
    if (ServerAnswers(server)) {
      m_bRunning = true;
      break;
    }
    int status = 0;
    // With WNOHANG the call returns 0 while the child runs, and its id once it has ended and been
    // collected. The id is then cleared, because the system may give the number to another
    // process.
    if (::waitpid(m_nPid, &status, WNOHANG) == m_nPid) {
      m_nPid = -1;
      std::ifstream log(folder + "/server.log");
      m_strWhy = "pulseaudio ended at its start: " +
                 std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::setenv("PULSE_SERVER", server.c_str(), 1);
}

CSoundServer::~CSoundServer() {
  if (m_nPid > 0) {
    ::kill(m_nPid, SIGTERM);
    int status = 0;
    while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void CSoundServer::Kill() {
  if (m_nPid <= 0)
    return;
  ::kill(m_nPid, SIGKILL);
  int status = 0;
  while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR) {
  }
  m_nPid = -1;
  m_bRunning = false;
}

void PointAtNoSoundServer(const std::string& folder) {
  const std::string config = folder + "/client.conf";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // environment points to it.
  std::ofstream(config) << "autospawn = no\n";
  ::setenv("PULSE_CLIENTCONFIG", config.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + folder + "/no-server").c_str(), 1);
}

// Under the leak checker: what the sound libraries below Qt Multimedia (PulseAudio's client,
// GLib and GStreamer) keep until the process ends is theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libpulse.so\nleak:libpulsecommon\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:"
         "libgstreamer-1.0.so\n";
}
