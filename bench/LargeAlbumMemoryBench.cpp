// The memory a large album takes in slidewright-cli: prints figures, asserts nothing.
//
//   slidewright_bench_large_album [--photos N] [--dir DIR]
//
// N (default 1000) distinct 2000 x 1500 camera-like photos (BenchPhotos.h, quality 90) are
// made in a temporary folder, or in DIR where photos of an earlier run are reused. slidewright-cli then
// builds the album from them (album --style generic), and, each as a child process of its own: opens it and
// makes its movie (generate, media cache empty), opens it and saves it again (convert -o). For each, the
// child's peak resident memory (getrusage of the child) above the program at rest (info on an empty project),
// beside the target of 300 MB for opening, generating and saving, and the time taken. Then the same album
// built as the desktop program builds it (in this program, a child of its own), with the photos added
// kept in memory until saved and kept in a spool file, above the same build of one photo.
#include "BenchChild.h"
#include "BenchPhotos.h"
#include "model/AlbumStyles.h"
#include "model/MediaSpool.h"
#include "model/SDAData.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 2000, kHeight = 1500;
constexpr double kTargetMb = 300.0;

// The photos in folder, made where missing, on every core. Their total size; 0 on failure.
std::uint64_t MakePhotos(const std::string& folder, int count, std::vector<std::string>& paths) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "camera-%04d.jpg", i + 1);
    paths.push_back(folder + "/" + name);
  }
  const int made = MakeMissingPhotos(paths, [](std::size_t i, tjhandle handle) {
    return CameraLikePhoto(static_cast<int>(i), kWidth, kHeight, 90, handle);
  });
  std::uint64_t total = 0;
  for (const std::string& path : paths) {
    std::error_code error;
    total += fs::file_size(path, error);
  }
  return made >= 0 ? total : 0;
}

struct CChildRun {
  bool m_bOk = false;
  double m_dSeconds = 0;
  double m_dPeakMb = 0; // the child's resident high-water mark
};

// Runs args to its end, output to /dev/null.
SBenchRun RunQuietly(std::vector<std::string> args) {
  return CBenchChild(std::move(args)).Out(BenchFile("/dev/null")).Run();
}

// A child's peak counts the memory of the process it was started from, up to its exec: so
// slidewright-cli is started from a small copy of this program (--measure FILE CLI ARGS...),
// which writes the peak in kB to FILE.
int MeasureChild(int argc, char** argv) {
  const SBenchRun run = RunQuietly({argv + 3, argv + argc});
  std::ofstream(argv[2]) << run.m_usage.ru_maxrss << "\n";
  return run.m_bOk ? 0 : 1;
}

// An album built from the photos listed in the file (one path a line) as the desktop program
// builds one, the photos added kept in memory ("memory") or in a spool file ("spool").
int BuildAsTheDesktopDoes(const std::string& hold, const std::string& listFile) {
  std::vector<std::string> photos;
  std::ifstream list(listFile);
  for (std::string line; std::getline(list, line);)
    photos.push_back(line);
  CAlbumStyleEnv env;
  if (hold == "spool" && !(env.m_pSpool = CMediaSpool::Make(CMediaSpool::DefaultFolder())))
    return 1;
  CSDAData data;
  BuildAlbum(data, photos, kStyleGenericFade, env);
  return data.m_movie.GetImages().GetCount() == static_cast<int>(photos.size()) ? 0 : 1;
}

// program with args, its peak resident memory and its time.
CChildRun RunMeasured(const std::string& self, const std::string& peakFile, const std::string& program,
                      const std::vector<std::string>& args) {
  std::vector<std::string> strings = {self, "--measure", peakFile, program};
  strings.insert(strings.end(), args.begin(), args.end());
  const SBenchRun measured = RunQuietly(std::move(strings));
  CChildRun run;
  run.m_bOk = measured.m_bOk;
  run.m_dSeconds = measured.m_dSeconds;
  long peakKb = -1;
  std::ifstream(peakFile) >> peakKb;
  run.m_bOk = run.m_bOk && peakKb > 0;
  run.m_dPeakMb = static_cast<double>(peakKb) / 1024.0;
  return run;
}

void Report(const char* what, const CChildRun& run, double restMb, bool target) {
  if (!run.m_bOk) {
    std::printf("%-34s FAILED\n", what);
    return;
  }
  std::printf("%-34s %7.1f s  peak %7.1f MB, %7.1f MB above rest", what, run.m_dSeconds, run.m_dPeakMb,
              run.m_dPeakMb - restMb);
  if (target)
    std::printf("  (target %.0f MB: %s)", kTargetMb, run.m_dPeakMb - restMb <= kTargetMb ? "met" : "MISSED");
  std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "--measure") == 0)
    return MeasureChild(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "--desktop-build") == 0)
    return BuildAsTheDesktopDoes(argv[2], argv[3]);
  int count = 1000;
  std::string folder;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--photos") == 0)
      count = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--dir") == 0)
      folder = argv[i + 1];
  }
  const fs::path work = fs::temp_directory_path() / ("slidewright-large-album-" + std::to_string(::getpid()));
  fs::create_directories(work);
  if (folder.empty())
    folder = (work / "photos").string();
  fs::create_directories(folder);
  // A media cache of the run's own, empty, and settings that touch nothing of the user's.
  setenv("XDG_CACHE_HOME", (work / "cache").c_str(), 1);
  setenv("SLIDEWRIGHT_CONFIG", (work / "settings.ini").c_str(), 1);

  std::printf("%d photos of %d x %d in %s\n", count, kWidth, kHeight, folder.c_str());
  const auto start = Clock::now();
  std::vector<std::string> photos;
  const std::uint64_t photoBytes = MakePhotos(folder, count, photos);
  if (photoBytes == 0) {
    std::printf("the photos could not be made\n");
    return 1;
  }
  std::printf("photos ready in %.1f s: %.1f MB, %.0f KB each on average\n\n",
              std::chrono::duration<double>(Clock::now() - start).count(),
              static_cast<double>(photoBytes) / 1e6, static_cast<double>(photoBytes) / 1e3 / count);

  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string peak = (work / "peak.txt").string();
  const auto runCli = [&](const std::vector<std::string>& args) {
    return RunMeasured(self, peak, SLIDEWRIGHT_CLI, args);
  };
  const std::string empty = (work / "empty.sdw").string();
  const std::string album = (work / "album.sdw").string();
  CChildRun made = runCli({"album", "--style", "generic", "-o", empty, photos.front()});
  const CChildRun rest = runCli({"info", empty});
  std::vector<std::string> build = {"album", "--style", "generic", "-o", album};
  build.insert(build.end(), photos.begin(), photos.end());
  made = runCli(build);
  std::error_code error;
  std::printf("program at rest (info on a one-photo album): peak %.1f MB\n", rest.m_dPeakMb);
  std::printf("project file: %.1f MB\n\n", static_cast<double>(fs::file_size(album, error)) / 1e6);
  Report("build the album (album)", made, rest.m_dPeakMb, false);
  Report("open and generate (generate)", runCli({"generate", album, "-o", (work / "album.swf").string()}),
         rest.m_dPeakMb, true);
  Report("open and save (convert -o)", runCli({"convert", album, "-o", (work / "saved.sdw").string()}),
         rest.m_dPeakMb, true);
  Report("open and show (info)", runCli({"info", album}), rest.m_dPeakMb, true);

  // The desktop program's build, above the same build of one photo.
  const std::string one = (work / "one.txt").string(), all = (work / "all.txt").string();
  std::ofstream(one) << photos.front() << "\n";
  {
    std::ofstream list(all);
    for (const std::string& photo : photos)
      list << photo << "\n";
  }
  const auto buildAsDesktop = [&](const char* hold, const std::string& list) {
    return RunMeasured(self, peak, self, {"--desktop-build", hold, list});
  };
  const CChildRun desktopRest = buildAsDesktop("memory", one);
  std::printf("\nthe desktop program's build, one photo: peak %.1f MB\n", desktopRest.m_dPeakMb);
  Report("desktop build, photos in memory", buildAsDesktop("memory", all), desktopRest.m_dPeakMb, false);
  Report("desktop build, photos in a spool", buildAsDesktop("spool", all), desktopRest.m_dPeakMb, false);

  fs::remove_all(work, error);
  return 0;
}
