#include "CliCommand.h"
#include "SwfDemo.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

int RunSwfDemo(std::span<const std::string_view> args) {
  std::string out;
  for (std::string_view arg : args) {
    if (arg == "--media") {
      std::cerr << "slidewright-cli swf-demo: --media is not available in this build\n";
      return kCliUsage;
    }
    if (arg.starts_with("-") && arg != "-") {
      std::cerr << "slidewright-cli swf-demo: unknown option " << arg << "\n";
      return kCliUsage;
    }
    if (!out.empty()) {
      std::cerr << "slidewright-cli swf-demo: only one output file may be given\n";
      return kCliUsage;
    }
    out = arg;
  }
  if (out.empty()) {
    std::cerr << "slidewright-cli swf-demo: missing output file (see --help)\n";
    return kCliUsage;
  }
  CSwfDemo demo;
  errno = 0;
  if (!demo.Save(out.c_str())) {
    const int error = errno;
    std::cerr << "slidewright-cli swf-demo: cannot write the movie to " << out;
    if (error != 0)
      std::cerr << ": " << std::strerror(error);
    std::cerr << "\n";
    return kCliFailed;
  }
  return kCliOk;
}
