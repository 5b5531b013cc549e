#include "CliCommand.h"
#include "CliProject.h"
#include "OutputFiles.h"
#include "generate/MovieGenerator.h"
#include "model/AlbumBuilder.h"
#include "model/AlbumStyles.h"
#include "model/FileBytes.h"
#include "model/ModelPath.h"
#include "model/ProjectFile.h"
#include "model/WizardDoc.h"
#include "platform/FileIo.h"
#include "platform/RegistrySettings.h"
#include "platform/UserDialogs.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {
constexpr const char* kName = "slidewright-cli album";
constexpr int kMaxCanvas = 3000; // pixels; a movie's stage holds at most 3276

// Messages go to the terminal; nothing here asks questions.
bool ParseCanvas(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos)
    return false;
  auto number = [](std::string_view part, int& value) {
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    return ec == std::errc() && ptr == part.data() + part.size() && !part.empty() && value >= 1 &&
           value <= kMaxCanvas;
  };
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

std::string WithoutProjectExtension(const std::string& path) {
  std::string name = PathFileName(path);
  if (name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".sdw"))
    name.resize(name.size() - 4);
  return name;
}
} // namespace

int RunAlbum(std::span<const std::string_view> args) {
  std::string style, title, output, movie;
  bool titleGiven = false;
  int width = 0, height = 0;
  std::vector<std::string> photos;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool takesValue = arg == "--style" || arg == "--title" || arg == "--canvas" || arg == "-o" ||
                            arg == "--output" || arg == "--generate";
    if (takesValue) {
      if (i + 1 == args.size()) {
        std::cerr << kName << ": " << arg << " needs a value (see --help)\n";
        return kCliUsage;
      }
      const std::string value(args[++i]);
      if (arg == "--style") {
        style = value;
      } else if (arg == "--title") {
        title = value;
        titleGiven = true;
      } else if (arg == "--canvas") {
        if (!ParseCanvas(value, width, height)) {
          std::cerr << kName << ": --canvas takes WIDTHxHEIGHT in pixels, each 1 to " << kMaxCanvas << "\n";
          return kCliUsage;
        }
      } else if (arg == "--generate") {
        movie = value;
      } else {
        output = value;
      }
    } else if (arg.starts_with("-") && arg != "-") {
      std::cerr << kName << ": unknown option " << arg << " (see --help)\n";
      return kCliUsage;
    } else {
      photos.emplace_back(arg);
    }
  }
  const int code = AlbumStyleCode(style);
  if (style.empty() || code < 0) {
    std::cerr << kName << ": " << (style.empty() ? "missing --style" : "unknown style \"" + style + "\"")
              << "; the styles are 0-12 or Generic, Slide Right, Slide Left, Slide Down, Slide Up, Classy,\n"
                 "Peaceful, Energetic, Random, Summer Vacation, Graduation, Holidays, Standard Album\n";
    return kCliUsage;
  }
  if (output.empty() || photos.empty()) {
    std::cerr << kName << ": " << (output.empty() ? "missing -o ALBUM.sdw" : "no photographs given")
              << " (see --help)\n";
    return kCliUsage;
  }
  if (OutputReplacesInput(kName, {output, movie}, photos))
    return kCliFailed;

  // A photograph that cannot be read is left out rather than shown as an empty picture.
  std::vector<std::string> readable, leftOut;
  for (const std::string& photo : photos) {
    int w = 0, h = 0;
    ReadPictureSize(photo, w, h);
    if (w > 0 && h > 0)
      readable.push_back(photo);
    else
      leftOut.push_back(photo);
  }
  for (const std::string& photo : leftOut)
    std::cerr << kName << ": " << photo << ": not a picture that can be read; left out\n";
  if (readable.empty()) {
    std::cerr << kName << ": none of the photographs can be read\n";
    return kCliFailed;
  }

  CCliDialogs dialogs(kName, false);
  CWizardDoc document(dialogs);
  CSDAData& data = document.GetData();
  data.m_strAlbumName = WithoutProjectExtension(output);
  data.m_strProjectPath = output;
  if (titleGiven)
    data.m_strAlbumTitle = title;
  if (width > 0) {
    data.m_nCanvasWidth = width;
    data.m_nCanvasHeight = height;
  }
  // Saved right away: the photos stay in their files until then instead of in memory, as many
  // as a quarter of the descriptors allow, so the soft limit is raised to the hard one first.
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  // The album builder leaves out, in its turn, any photo it could not take in after all.
  for (const std::string& photo : document.BuildAlbum(readable, code, EPictureHold::PictureFile)) {
    std::cerr << kName << ": " << photo << ": not a picture that can be read; left out\n";
    leftOut.push_back(photo);
  }

  // The movie is made from a copy sharing the album's photos while the album is saved: the
  // save mostly waits on the disk, the movie mostly keeps the processors busy.
  std::optional<CCliMediaScope> media;
  std::vector<std::uint8_t> movieBytes;
  CMovieWriteReport report;
  bool made = false;
  std::jthread making;
  if (!movie.empty()) {
    media.emplace(kName);
    making = std::jthread([&made, &movieBytes, &report, copy = CopyAlbum(data)] {
      made = copy && GenerateMovie(*copy, CRegistrySettings(), movieBytes, -1, -1, {}, &report);
    });
  }
  const bool saved = document.OnSaveDocument(output);
  if (making.joinable())
    making.join();
  if (!saved)
    return kCliFailed;
  std::cout << "Built " << output << ": " << AlbumStyleName(code) << ", " << data.GetPageCount() << " pages, "
            << data.m_movie.GetImages().GetCount() << " pictures, " << data.m_movie.GetSounds().GetCount()
            << " sounds, canvas " << data.m_nCanvasWidth << "x" << data.m_nCanvasHeight << "\n";
  if (!leftOut.empty()) {
    std::cout << "Left out " << leftOut.size() << " of " << photos.size()
              << " photos that could not be read:";
    for (const std::string& photo : leftOut)
      std::cout << " " << photo;
    std::cout << "\n";
  }
  if (movie.empty())
    return kCliOk;
  if (!made && !report.m_strError.empty()) {
    std::cerr << kName << ": " << movie << ": the movie was not made: " << report.m_strError << "\n";
    return kCliFailed;
  }
  // Written whole beside the file and renamed over it: a failed write keeps the earlier movie.
  errno = 0;
  if (!made || !WriteFileBytes(movie, movieBytes)) {
    const int error = errno;
    std::cerr << kName << ": " << movie << ": cannot write the movie"
              << (error != 0 ? " (" + FileErrorText(error) + ")" : std::string()) << "\n";
    return kCliFailed;
  }
  char summary[160];
  std::snprintf(summary, sizeof summary, "%d frames, %.1f KB", report.m_nFrames,
                static_cast<double>(report.m_nBytes) / 1024.0);
  std::cout << "Wrote " << movie << ": " << summary << "\n";
  return kCliOk;
}
