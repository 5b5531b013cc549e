/*
 * Reads the arguments of swf-demo, then lets one of two classes build and write its movie to the
 * single output file. The options are checked first, so a usage mistake touches no file; the
 * diagnostic handler must be set before either Save so that the writer's errors reach stderr as
 * warnings.
 */
#include "CliCommand.h"
#include "OutputFiles.h"
#include "SwfDemo.h"
#include "SwfMediaDemo.h"
#include "platform/ProgramPath.h"
#include "swf/SwfDiagnostics.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace {
constexpr const char* kName = "slidewright-cli swf-demo";
}

int RunSwfDemo(std::span<const std::string_view> args) {
  std::string out;
  bool media = false;
  for (std::string_view arg : args) {
    if (arg == "--media") {
      media = true;
      continue;
    }
    if (arg.starts_with("-") && arg != "-") {
      std::cerr << kName << ": unknown option " << arg << "\n";
      return kCliUsage;
    }
    if (!out.empty()) {
      std::cerr << kName << ": only one output file may be given\n";
      return kCliUsage;
    }
    out = arg;
  }
  if (out.empty()) {
    std::cerr << kName << ": missing output file (see --help)\n";
    return kCliUsage;
  }

  const std::string sound = media ? ProgramDataFile("demo/chime.mp3") : std::string();
  if (OutputReplacesInput(kName, {out}, {sound}))
    return kCliFailed;

  // What the writer would show in a message box becomes a warning here.
  SetSwfDiagnosticHandler([](ESwfDiagnostic kind, std::string_view, std::string_view text) {
    if (kind == ESwfDiagnostic::Error)
      std::cerr << kName << ": warning: " << text << "\n";
  });

  // Cleared so that a value left by an earlier call is not reported as the reason for this
  // failure; 0 afterwards means there is none to add.
  errno = 0;
  std::string error;
  bool written = false;
  if (media) {
    written = CSwfMediaDemo().Save(out.c_str(), sound, error);
  } else {
    written = CSwfDemo().Save(out.c_str());
    error = "cannot write the movie to " + out;
  }
  if (!written) {
    // Taken before the output below, which may itself change errno.
    const int code = errno;
    std::cerr << kName << ": " << error;
    if (code != 0)
      std::cerr << ": " << std::strerror(code);
    std::cerr << "\n";
    return kCliFailed;
  }
  return kCliOk;
}
