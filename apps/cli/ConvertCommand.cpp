/*
 * Saves a project under a new name, converting it on the way when the input path is that of an
 * older one. The project is loaded in its old form and its media are counted, then it is converted
 * and saved, and a second count shows what the conversion added. Name checks come before loading,
 * so a refused output costs no work.
 */
#include "CliCommand.h"
#include "CliProject.h"
#include "OutputFiles.h"
#include "model/LegacyProject.h"
#include "model/ProjectFile.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace {
constexpr const char* kName = "slidewright-cli convert";

// The error_code form does not throw: a path that cannot be examined counts as absent.
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

struct CMediaCount {
  int m_nPictures = 0, m_nSounds = 0, m_nTexts = 0;
};

CMediaCount CountMedia(const CSDAData& data) {
  const CFlashManager& movie = data.m_movie;
  return {movie.GetImages().GetCount(), movie.GetSounds().GetCount(), movie.GetTexts().GetCount()};
}
} // namespace

int RunProjectConvert(std::span<const std::string_view> args) {
  std::string input, output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" || args[i] == "--output") {
      // A second -o is refused here too, unlike options where the last value wins.
      if (i + 1 == args.size() || !output.empty()) {
        std::cerr << kName << ": " << args[i] << " needs one output file (see --help)\n";
        return kCliUsage;
      }
      output = args[++i];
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
  if (input.empty()) {
    std::cerr << kName << ": missing project file (see --help)\n";
    return kCliUsage;
  }
  const bool legacy = IsLegacyProjectPath(input);
  if (output.empty()) {
    if (!legacy) {
      std::cerr << kName << ": " << input << " is not an old \".sda\" file; name the new file with -o\n";
      return kCliUsage;
    }
    // Only this derived name is refused when it exists; a file named with -o may be replaced.
    output = ConvertedProjectPath(input);
    if (Exists(output)) {
      std::cerr << kName << ": " << output << " already exists; name the new file with -o\n";
      return kCliFailed;
    }
  }
  if (OutputReplacesInput(kName, {output}, {input}))
    return kCliFailed;

  // Older files keep WAV sounds that are encoded while reading; problems are told here.
  CSDAData data;
  CMediaCount before;
  {
    const CCliMediaScope media(kName);
    // Keeping the old form matters: converting while loading would put the moved media into the
    // first count, and the differences printed below would be zero.
    if (!LoadCliProject(kName, input, data, true))
      return kCliFailed;
    before = CountMedia(data);
    if (legacy)
      ConvertLegacyProject(&data);
  }

  std::string reason;
  // Only 1 means saved; the reason is printed when SaveProject gives one.
  if (SaveProject(data, output, &reason) != 1) {
    std::cerr << kName << ": " << output << ": cannot write the project file" << (reason.empty() ? "" : ": ")
              << reason << "\n";
    return kCliFailed;
  }
  if (legacy) {
    // With 2 pictures before and 12 after, the message reports 10.
    const CMediaCount after = CountMedia(data);
    std::cout << "Converted an older project; moved into the album's libraries: pictures "
              << after.m_nPictures - before.m_nPictures << ", sounds " << after.m_nSounds - before.m_nSounds
              << ", texts " << after.m_nTexts - before.m_nTexts << "\n";
  }
  std::cout << "Wrote " << output << "\n";
  return kCliOk;
}
