/*
 * Makes a movie file from a project, or from a range of its pages. Arguments, page range and
 * encoder are checked first, so that the long work starts only when it can be expected to finish.
 * The generator then reports progress through a callback and fills a report, from which the
 * closing summary, warnings and error text are taken.
 */
#include "CliCommand.h"
#include "CliProject.h"
#include "OutputFiles.h"
#include "generate/MovieGenerator.h"
#include "generate/Mp3Encoder.h"
#include "model/ProjectFile.h"
#include "platform/FileIo.h"
#include "swf/SwfDiagnostics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kName = "slidewright-cli generate";

// Shows how far the pictures and sounds are on one terminal line, when there is a terminal.
class CTerminalProgress {
public:
  // The terminal check is made once, on stderr, where the progress is drawn; redirected stderr
  // gets no progress text.
  CTerminalProgress() : m_bShow(::isatty(STDERR_FILENO) == 1) {}
  void operator()(EMovieStep step, int done, int total) {
    if (!m_bShow)
      return;
    // Each text returns to the start of the line and overwrites the last one; the trailing spaces
    // cover what a longer text left behind.
    if (step == EMovieStep::kPictures)
      std::cerr << "\rpictures " << done << "/" << total << "   " << std::flush;
    else if (step == EMovieStep::kSounds)
      std::cerr << "\rsounds " << done << "/" << total << "     " << std::flush;
    else
      std::cerr << "\rwriting the movie...   " << std::flush;
    m_bDirty = true;
  }
  void Finish() {
    // Blanks the line only if something was drawn, so that later messages start on a clean line.
    if (m_bDirty)
      std::cerr << "\r                         \r" << std::flush;
  }

private:
  bool m_bShow;
  bool m_bDirty = false;
};

// Compares device and inode, so both "/dev/stdout" and the very file that stdout is redirected to
// are recognised. A path that cannot be examined gives false.
bool IsStandardOutput(const std::string& path) {
  struct stat file {};
  struct stat out {};
  return ::stat(path.c_str(), &file) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && file.st_dev == out.st_dev &&
         file.st_ino == out.st_ino;
}
} // namespace

int RunGenerate(std::span<const std::string_view> args) {
  std::string input, output;
  // -1 in both stands for the whole album; page numbers from the command line start at 1.
  int first = -1, last = -1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" || args[i] == "--output" || args[i] == "--pages") {
      if (i + 1 == args.size()) {
        std::cerr << kName << ": " << args[i] << " needs a value (see --help)\n";
        return kCliUsage;
      }
      const std::string_view value = args[++i];
      // i has already moved to the value, so the option is one place back.
      if (args[i - 1] == "--pages") {
        if (!ParsePageRange(value, first, last)) {
          std::cerr << kName << ": --pages takes FIRST-LAST or N, pages counted from 1 (see --help)\n";
          return kCliUsage;
        }
      } else {
        output = value;
      }
    } else if (args[i].starts_with("-") && args[i] != "-") {
      std::cerr << kName << ": unknown option " << args[i] << " (see --help)\n";
      return kCliUsage;
    } else if (input.empty()) {
      input = args[i];
    } else {
      std::cerr << kName << ": expects exactly one project file (see --help)\n";
      return kCliUsage;
    }
  }
  if (input.empty() || output.empty()) {
    std::cerr << kName << ": " << (input.empty() ? "missing project file" : "missing -o OUT.swf")
              << " (see --help)\n";
    return kCliUsage;
  }
  if (OutputReplacesInput(kName, {output}, {input}))
    return kCliFailed;

  // Must outlive the GenerateMovie call: its destructor takes the handler away that prints encoder
  // and writer errors.
  const CCliMediaScope media(kName);
  CSDAData data;
  if (!LoadCliProject(kName, input, data))
    return kCliFailed;
  // Needs the loaded album for its page count, yet returns the usage code because the argument is
  // what is wrong.
  if (!PagesWithinAlbum(kName, data, first, last))
    return kCliUsage;
  // An album without sounds needs no encoder and goes on without one.
  if (data.m_movie.GetSounds().GetCount() > 0 && FindMp3Encoder().empty()) {
    std::cerr << kName
              << ": the album has sounds, but the MP3 encoder \"lame\" is neither beside "
                 "slidewright-cli nor on the PATH\n";
    return kCliFailed;
  }

  CTerminalProgress progress;
  CMovieWriteReport report;
  const auto start = std::chrono::steady_clock::now();
  errno = 0;
  // The generator counts pages from 0: "--pages 2-4" is passed as 1 and 3, while -1 is passed
  // unchanged. std::ref keeps the drawing state in this one object; a copy would set its own
  // m_bDirty and Finish would clear nothing.
  const bool saved = GenerateMovie(data, output, first == -1 ? -1 : first - 1, last == -1 ? -1 : last - 1,
                                   std::ref(progress), &report);
  // Taken before Finish, whose output could change errno.
  const int error = errno;
  progress.Finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!saved) {
    // A picture or a sound of the album could not be had: the movie was not written at all.
    if (!report.m_strError.empty())
      std::cerr << kName << ": " << output << ": the movie was not made: " << report.m_strError << "\n";
    else
      std::cerr << kName << ": " << output << ": cannot write the movie"
                << (error != 0 ? " (" + FileErrorText(error) + ")" : std::string()) << "\n";
    return kCliFailed;
  }
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "%d frames, %.1f KB, %.2f s (pictures %.2f s, sounds %.2f s, writing %.2f s)",
                report.m_nFrames, static_cast<double>(report.m_nBytes) / 1024.0, seconds,
                report.m_dPictureSeconds, report.m_dSoundSeconds, report.m_dWriteSeconds);
  // A movie written to standard output is not followed by the summary.
  std::ostream& out = IsStandardOutput(output) ? std::cerr : std::cout;
  out << "Wrote " << output << ": " << summary << "\n";
  // Sounds left out are only a warning: the movie was written and the exit code stays kCliOk.
  if (report.m_nSoundsFailed > 0)
    std::cerr << kName << ": warning: left out " << report.m_nSoundsFailed << " of " << report.m_nSounds
              << " sounds that the encoder could not make\n";
  return kCliOk;
}
