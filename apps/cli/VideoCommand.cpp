/*
 * Makes a video file of an album from the command line. RunVideo collects the options into a
 * request through TakeValue, checks them, loads the project and hands both to ExportVideo, whose
 * progress calls feed the terminal line. Cheap checks come before the project is loaded. During
 * the export a signal only sets g_bStop, which ExportVideo is given to watch, and g_nSignal, from
 * which the exit status is made.
 */
#include "CliCommand.h"
#include "CliProject.h"
#include "OutputFiles.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"
#include "videoexport/VideoExport.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {
constexpr const char* kName = "slidewright-cli video";

// Set by Ctrl+C or SIGTERM: the video stops, and the command ends as the signal asked.
std::atomic<bool> g_bStop{false};
volatile std::sig_atomic_t g_nSignal = 0;
// A signal handler may touch an atomic only if it is lock-free; with a lock, the handler could
// wait for the very thread it interrupted.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void StopVideo(int signal) {
  // Stored before the flag, so that whoever sees the flag set finds the signal's number too.
  g_nSignal = signal;
  g_bStop.store(true);
}

// While alive, SIGINT and SIGTERM set the stop flag instead of ending the process at once, so
// the video's unfinished file is removed; the earlier handlers come back after.
class CStopOnSignal {
public:
  CStopOnSignal() {
    // Zeroed, so sa_flags lacks SA_RESTART and a blocking system call may return early with EINTR
    // when the signal comes.
    struct sigaction action {};
    action.sa_handler = StopVideo;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &m_oldInt);
    ::sigaction(SIGTERM, &action, &m_oldTerm);
  }
  ~CStopOnSignal() {
    ::sigaction(SIGINT, &m_oldInt, nullptr);
    ::sigaction(SIGTERM, &m_oldTerm, nullptr);
  }
  // A copy would put the earlier handlers back a second time, and too early if it died first.
  CStopOnSignal(const CStopOnSignal&) = delete;
  CStopOnSignal& operator=(const CStopOnSignal&) = delete;

private:
  struct sigaction m_oldInt {};
  struct sigaction m_oldTerm {};
};

// The frames done, the pace and the time left on one line of a terminal, rewritten in place.
class CVideoTerminalProgress {
public:
  // When stderr is redirected nothing is printed and m_nWidth stays 0, so Finish prints nothing
  // either.
  CVideoTerminalProgress() : m_bShow(::isatty(STDERR_FILENO) == 1) {}
  void operator()(const CVideoExportProgress& progress) {
    if (!m_bShow)
      return;
    char line[128];
    // A negative time left means there is no estimate, so the pace is left out as well.
    if (progress.m_dSecondsLeft < 0)
      std::snprintf(line, sizeof line, "\rframe %lld/%lld", static_cast<long long>(progress.m_nFrame),
                    static_cast<long long>(progress.m_nFrames));
    else
      std::snprintf(line, sizeof line, "\rframe %lld/%lld, %.1f frames/s, %.0f s left",
                    static_cast<long long>(progress.m_nFrame), static_cast<long long>(progress.m_nFrames),
                    progress.m_dFramesPerSecond, progress.m_dSecondsLeft);
    const std::string text = line;
    // Blanks cover the rest of a longer line before: after 40 characters, a line of 37 gets 3. The
    // comparison comes first because the unsigned difference would wrap round when the new line is
    // longer.
    std::cerr << text << std::string(m_nWidth > text.size() ? m_nWidth - text.size() : 0, ' ') << std::flush;
    m_nWidth = text.size();
  }
  void Finish() {
    if (m_nWidth > 0)
      std::cerr << "\r" << std::string(m_nWidth, ' ') << "\r" << std::flush;
  }

private:
  bool m_bShow;
  std::size_t m_nWidth = 0; // of the line shown, its '\r' included
};

// The whole text must be a number: "30" passes, while "30fps" stops at the "f" and fails. Only the
// form is tested here, so 7 passes too. The rate may already be changed when this returns false.
bool ParseFrameRate(std::string_view text, int& rate) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, rate);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Reads an option's value into the request; false, having said why, when it is not usable.
bool TakeValue(std::string_view option, std::string_view value, CVideoExportRequest& request, int& first,
               int& last) {
  // The last branch takes whatever is not named before it as --pages, so a new option needs a
  // branch above that one as well as a place in RunVideo's list.
  CVideoOptions& options = request.m_options;
  if (option == "-o" || option == "--output") {
    request.m_strOutput = value;
  } else if (option == "--size") {
    if (!ParseVideoSize(value, options.m_nWidth, options.m_nHeight)) {
      std::cerr << kName << ": --size takes WxH (even numbers, e.g. 1280x720), 720p, 1080p or 4k, not \""
                << value << "\"\n";
      return false;
    }
  } else if (option == "--fps") {
    if (!ParseFrameRate(value, options.m_nFrameRate)) {
      std::cerr << kName << ": --fps takes 25, 30 or 60, not \"" << value << "\"\n";
      return false;
    }
  } else if (option == "--quality") {
    if (!ParseVideoQuality(value, options.m_eQuality)) {
      std::cerr << kName << ": --quality takes draft, normal or high, not \"" << value << "\"\n";
      return false;
    }
  } else if (!ParsePageRange(value, first, last)) {
    std::cerr << kName << ": --pages takes FIRST-LAST or N, pages counted from 1, not \"" << value << "\"\n";
    return false;
  }
  return true;
}
} // namespace

int RunVideo(std::span<const std::string_view> args) {
  std::string input;
  CVideoExportRequest request;
  int first = -1, last = -1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-o" || arg == "--output" || arg == "--size" || arg == "--fps" || arg == "--quality" ||
        arg == "--pages") {
      if (i + 1 == args.size()) {
        std::cerr << kName << ": " << arg << " needs a value (see --help)\n";
        return kCliUsage;
      }
      // The next argument is the value whatever it looks like, even one starting with "-". An
      // unusable value ends with kCliFailed, whereas a missing one is a usage error.
      if (!TakeValue(arg, args[++i], request, first, last))
        return kCliFailed;
    } else if (arg.starts_with("-") && arg != "-") {
      std::cerr << kName << ": unknown option " << arg << " (see --help)\n";
      return kCliUsage;
    } else if (input.empty()) {
      input = arg;
    } else {
      std::cerr << kName << ": expects exactly one project file (see --help)\n";
      return kCliUsage;
    }
  }
  if (input.empty() || request.m_strOutput.empty()) {
    std::cerr << kName << ": " << (input.empty() ? "missing project file" : "missing -o OUT.mp4")
              << " (see --help)\n";
    return kCliUsage;
  }
  std::string error;
  if (!CheckVideoOptions(request.m_strOutput, request.m_options, error)) {
    std::cerr << kName << ": " << error << "\n";
    return kCliFailed;
  }
  if (OutputReplacesInput(kName, {request.m_strOutput}, {input}))
    return kCliFailed;

  CSDAData data;
  if (!LoadCliProject(kName, input, data))
    return kCliFailed;
  if (!PagesWithinAlbum(kName, data, first, last))
    return kCliFailed;
  // Pages are typed from 1 but requested from 0, so 3-5 becomes 2 and 4; -1 stays as the mark for
  // a range that was not given.
  request.m_nFirstPage = first == -1 ? -1 : first - 1;
  request.m_nLastPage = last == -1 ? -1 : last - 1;

  // Set only now, so Ctrl+C while the project loads still ends the process in the usual way. It
  // lasts until the function returns.
  const CStopOnSignal stopOnSignal;
  CVideoTerminalProgress progress;
  const auto start = std::chrono::steady_clock::now();
  bool cancelled = false;
  std::int64_t frames = 0;
  const bool written = ExportVideo(
      data, CRegistrySettings(), request,
      [&](const CVideoExportProgress& now) {
        frames = now.m_nFrames;
        progress(now);
      },
      g_bStop, cancelled, error);
  // Clears the progress line first, so that the messages below start on an empty one.
  progress.Finish();
  if (cancelled) {
    std::cerr << kName << ": stopped; " << request.m_strOutput << " was not written\n";
    // The shell's convention for a process ended by a signal: SIGINT is 2 and gives 130, SIGTERM
    // is 15 and gives 143.
    return 128 + static_cast<int>(g_nSignal);
  }
  if (!written) {
    std::cerr << kName << ": " << request.m_strOutput << ": " << error << "\n";
    return kCliFailed;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char summary[160];
  std::snprintf(summary, sizeof summary, "%lld frames, %dx%d at %d frames/s, made in %.2f s",
                static_cast<long long>(frames), request.m_options.m_nWidth, request.m_options.m_nHeight,
                request.m_options.m_nFrameRate, seconds);
  std::cout << "Wrote " << request.m_strOutput << ": " << summary << "\n";
  return kCliOk;
}
