/*
 * Loads one project and prints its description on stdout, as readable text or as JSON. Both forms
 * come from the same description object, so they rest on the same data.
 */
#include "CliCommand.h"
#include "CliProject.h"
#include "ProjectInfo.h"
#include "model/ProjectFile.h"

#include <iostream>
#include <string>

namespace {
constexpr const char* kName = "slidewright-cli info";
} // namespace

int RunProjectInfo(std::span<const std::string_view> args) {
  std::string path;
  // A separate flag, so that an empty argument still counts as the one path given.
  bool havePath = false;
  bool json = false;
  for (const std::string_view arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (arg.starts_with("-") && arg != "-") {
      std::cerr << kName << ": unknown option " << arg << " (see --help)\n";
      return kCliUsage;
    } else if (havePath) {
      std::cerr << kName << ": expects exactly one project file (see --help)\n";
      return kCliUsage;
    } else {
      path = arg;
      havePath = true;
    }
  }
  if (!havePath) {
    std::cerr << kName << ": missing project file (see --help)\n";
    return kCliUsage;
  }

  CSDAData album;
  if (!LoadCliProject(kName, path, album))
    return kCliFailed;

  // In the JSON form, bytes that are not valid UTF-8 are replaced; the library's default would
  // throw on them.
  const nlohmann::ordered_json info = DescribeProject(album);
  if (json)
    std::cout << info.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  else
    std::cout << FormatProjectInfo(info);
  return kCliOk;
}
