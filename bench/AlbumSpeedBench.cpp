// An album of camera photos from the command line, side by side with the image tools, and the
// preview after a one-page edit. Prints figures; asserts nothing.
//
//   slidewright_bench_album [--photos N] [--dir DIR] [--keep]
//
// (a) N distinct 4000 x 3000 camera-like photos (gradients and sensor noise, quality 90, every
//     fourth marked turned by its EXIF orientation) are made in a temporary folder (or DIR,
//     where photos made by an earlier run are reused). Then, each on its own: vipsthumbnail
//     --size 460x345 on all of them, djpeg -scale 1/8 on both cores, the same with jpegtran
//     turning each turned photo upright (what a lossless turn on import costs with the tools), and
//     slidewright-cli album --style classy --generate with an empty media cache; the ratios to
//     vipsthumbnail. Then the same two with the turned photos replaced by the same pictures taken
//     upright.
// (b) The album's movie made in this process from the saved project with an empty cache, one
//     page's picture given another size, the movie made again: second time / first time.
// (c) Whether the movie's bytes are the same with 1 and 2 threads and with a cold and a warm cache.
#include "BenchCameraAlbum.h"
#include "BenchChild.h"
#include "generate/MovieGenerator.h"
#include "model/ImageLibrary.h"
#include "model/MediaCache.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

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

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The photos in folder, the missing ones made on all cores; and the same photos with the turned
// ones as taken upright (the others are the same files).
bool PreparePhotos(const std::string& folder, int count, std::vector<std::string>& paths,
                   std::vector<std::string>& uprightPaths) {
  std::vector<std::pair<int, bool>> jobs; // index, upright
  std::vector<std::string> jobPaths;
  const auto add = [&](int index, bool upright, std::string path) {
    jobs.emplace_back(index, upright);
    jobPaths.push_back(std::move(path));
    return jobPaths.back();
  };
  for (int i = 0; i < count; ++i) {
    paths.push_back(add(i, false, AlbumPhotoPath(folder, i)));
    char upright[40];
    std::snprintf(upright, sizeof upright, "upright-%03d.jpg", i + 1);
    uprightPaths.push_back(IsTurnedAlbumPhoto(i) ? add(i, true, folder + "/" + upright) : paths.back());
  }
  const auto start = Clock::now();
  const int made = MakeMissingPhotos(jobPaths, [&jobs](std::size_t j, tjhandle handle) {
    return MakeAlbumPhoto(jobs[j].first, handle, jobs[j].second);
  });
  if (made > 0)
    std::printf("made %d photos in %s in %.1f s\n", made, folder.c_str(), SecondsSince(start));
  return made >= 0;
}

// Runs a program to its end, its output to /dev/null. Seconds taken, or -1 when it could not run
// or failed.
double Run(const std::vector<std::string>& args) {
  const SBenchRun run = CBenchChild(args).Out(BenchFile("/dev/null")).Run();
  return run.m_bOk ? run.m_dSeconds : -1;
}

// Runs two shell scripts at once, one on each core. Seconds for both, or -1 when one failed.
double RunOnTwoCores(const std::string (&scripts)[2]) {
  const auto start = Clock::now();
  std::atomic<bool> ok{true};
  {
    std::vector<std::jthread> pool;
    for (const std::string& script : scripts) {
      pool.emplace_back([&ok, &script] {
        if (Run({"sh", "-c", script}) < 0)
          ok = false;
      });
    }
  }
  return ok ? SecondsSince(start) : -1;
}

// djpeg -scale 1/8 on every photo, half of them on each of two cores.
double RunDjpegOnTwoCores(const std::vector<std::string>& photos) {
  std::string scripts[2];
  for (std::size_t i = 0; i < photos.size(); ++i)
    scripts[i % 2] += "djpeg -scale 1/8 -outfile /dev/null '" + photos[i] + "' || exit 1\n";
  return RunOnTwoCores(scripts);
}

// What turning on import costs with the image tools: djpeg -scale 1/8 on every photo and, for
// each turned one, jpegtran turning it upright losslessly, shared out evenly on two cores.
double RunToolsTurningOnTwoCores(const std::vector<std::string>& photos) {
  static constexpr const char* kRotations[3] = {"90", "180", "270"}; // orientations 6, 3, 8
  std::string scripts[2];
  int turned = 0, upright = 0;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    const int index = static_cast<int>(i);
    std::string& script = scripts[IsTurnedAlbumPhoto(index) ? turned++ % 2 : upright++ % 2];
    script += "djpeg -scale 1/8 -outfile /dev/null '" + photos[i] + "' || exit 1\n";
    if (IsTurnedAlbumPhoto(index))
      script += std::string("jpegtran -copy none -trim -rotate ") + kRotations[(index / 4) % 3] +
                " -outfile /dev/null '" + photos[i] + "' || exit 1\n";
  }
  return RunOnTwoCores(scripts);
}

struct SMovieRun {
  double m_dSeconds = -1;
  std::vector<std::uint8_t> m_bytes;
};

SMovieRun MakeMovie(const CSDAData& data) {
  CRegistrySettings settings;
  SMovieRun run;
  const auto start = Clock::now();
  if (GenerateMovie(data, settings, run.m_bytes, -1, -1))
    run.m_dSeconds = SecondsSince(start);
  return run;
}

// A folder of its own for the media cache, empty.
std::string FreshCacheHome(const std::string& work, const char* name) {
  const std::string home = work + "/" + name;
  std::error_code error;
  fs::remove_all(home, error);
  fs::create_directories(home, error);
  setenv("XDG_CACHE_HOME", home.c_str(), 1);
  return home;
}

} // namespace

int main(int argc, char** argv) {
  SAlbumBenchArgs args;
  if (!ParseAlbumBenchArgs(argc, argv, args))
    return 2;
  const int count = args.m_nPhotos;
  const bool keep = args.m_bKeep;
  if (count <= 0)
    return 2;
  std::string work;
  if (!MakeAlbumBenchFolders("slidewright-album-bench", args, work))
    return 1;
  const std::string photoFolder = args.m_strDir;
  std::error_code error;
  fs::create_directories(work + "/thumbs", error);
  std::vector<std::string> photos, uprightPhotos;
  if (!PreparePhotos(photoFolder, count, photos, uprightPhotos)) {
    std::fprintf(stderr, "could not make the photos\n");
    return 1;
  }
  // Read once so that every tool below finds them in the page cache.
  Run({"sh", "-c", "cat '" + photoFolder + "'/*.jpg > /dev/null"});

  std::printf("(a) %d photos of %dx%d, %u cores\n", count, kAlbumPhotoWidth, kAlbumPhotoHeight,
              std::thread::hardware_concurrency());
  std::vector<std::string> vips = {"vipsthumbnail", "--size", "460x345", "-o", work + "/thumbs/%s.jpg"};
  vips.insert(vips.end(), photos.begin(), photos.end());
  const double vipsSeconds = Run(vips);
  const double djpegSeconds = RunDjpegOnTwoCores(photos);
  const double toolsTurningSeconds = RunToolsTurningOnTwoCores(photos);
  FreshCacheHome(work, "cache-cli");
  const std::string album = work + "/album.sdw";
  std::vector<std::string> cli = {SLIDEWRIGHT_CLI, "album",      "--style",          "classy", "-o",
                                  album,           "--generate", work + "/album.swf"};
  cli.insert(cli.end(), photos.begin(), photos.end());
  const double cliSeconds = Run(cli);
  std::printf("  vipsthumbnail --size 460x345      %7.2f s\n", vipsSeconds);
  std::printf("  djpeg -scale 1/8, two cores       %7.2f s   %.2f x vipsthumbnail\n", djpegSeconds,
              djpegSeconds / vipsSeconds);
  std::printf(
      "  same, jpegtran turning the turned %7.2f s   %.2f x vipsthumbnail (image tools, turning on import)\n",
      toolsTurningSeconds, toolsTurningSeconds / vipsSeconds);
  std::printf("  album --style classy --generate   %7.2f s   %.2f x vipsthumbnail (target <= 0.5)\n",
              cliSeconds, cliSeconds / vipsSeconds);
  const double warmSeconds = Run(cli);
  std::printf("  the same again, warm media cache  %7.2f s   %.2f x vipsthumbnail\n", warmSeconds,
              warmSeconds / vipsSeconds);
  // The turned photos cost a decode and an encode at full size each; the same album of photos
  // that all came upright shows what the rest costs.
  std::vector<std::string> vipsUpright = {"vipsthumbnail", "--size", "460x345", "-o",
                                          work + "/thumbs/%s.jpg"};
  vipsUpright.insert(vipsUpright.end(), uprightPhotos.begin(), uprightPhotos.end());
  const double vipsUprightSeconds = Run(vipsUpright);
  FreshCacheHome(work, "cache-cli-upright");
  std::vector<std::string> cliUpright = {
      SLIDEWRIGHT_CLI,      "album", "--style", "classy", "-o", work + "/upright.sdw", "--generate",
      work + "/upright.swf"};
  cliUpright.insert(cliUpright.end(), uprightPhotos.begin(), uprightPhotos.end());
  const double cliUprightSeconds = Run(cliUpright);
  std::printf("  none turned: vipsthumbnail        %7.2f s\n", vipsUprightSeconds);
  std::printf("  none turned: album --generate     %7.2f s   %.2f x vipsthumbnail\n", cliUprightSeconds,
              cliUprightSeconds / vipsUprightSeconds);
  if (cliSeconds < 0 || vipsSeconds < 0) {
    std::fprintf(stderr, "a program failed\n");
    return 1;
  }

  CSDAData data;
  if (LoadProject(album, data) != 1) {
    std::fprintf(stderr, "cannot read %s\n", album.c_str());
    return 1;
  }
  CImageLibrary& images = data.m_movie.GetImages();

  std::printf("(b) preview after a one-page edit\n");
  FreshCacheHome(work, "cache-preview");
  CMediaCache::Shared().ClearMemory();
  const SMovieRun cold = MakeMovie(data);
  const int edited = images.GetIdAt(images.GetCount() / 2);
  images.SetTargetWidth(edited, images.GetTargetWidth(edited) - 8);
  const SMovieRun edit = MakeMovie(data);
  std::printf("  movie, empty cache                %7.2f s\n", cold.m_dSeconds);
  std::printf("  again after one picture's resize  %7.2f s   %.3f x the first (target <= 0.1)\n",
              edit.m_dSeconds, edit.m_dSeconds / cold.m_dSeconds);
  images.SetTargetWidth(edited, images.GetTargetWidth(edited) + 8);

  std::printf("(c) the same movie bytes\n");
  FreshCacheHome(work, "cache-threads");
  CMediaCache::Shared().ClearMemory();
  setenv("SLIDEWRIGHT_THREADS", "1", 1);
  const SMovieRun oneThreadCold = MakeMovie(data);
  const SMovieRun oneThreadWarm = MakeMovie(data);
  FreshCacheHome(work, "cache-threads-2");
  CMediaCache::Shared().ClearMemory();
  setenv("SLIDEWRIGHT_THREADS", "2", 1);
  const SMovieRun twoThreadsCold = MakeMovie(data);
  CMediaCache::Shared().ClearMemory(); // from the disk only
  const SMovieRun twoThreadsDisk = MakeMovie(data);
  setenv("SLIDEWRIGHT_MEDIA_CACHE", "off", 1);
  CMediaCache::Shared().ClearMemory();
  const SMovieRun noDiskCache = MakeMovie(data);
  unsetenv("SLIDEWRIGHT_MEDIA_CACHE");
  unsetenv("SLIDEWRIGHT_THREADS");
  const auto same = [&](const SMovieRun& run) {
    return run.m_dSeconds >= 0 && run.m_bytes == cold.m_bytes ? "yes" : "no";
  };
  std::printf("  1 thread, cold cache              %s (%.2f s)\n", same(oneThreadCold),
              oneThreadCold.m_dSeconds);
  std::printf("  1 thread, warm memory cache       %s (%.2f s)\n", same(oneThreadWarm),
              oneThreadWarm.m_dSeconds);
  std::printf("  2 threads, cold cache             %s (%.2f s)\n", same(twoThreadsCold),
              twoThreadsCold.m_dSeconds);
  std::printf("  2 threads, warm disk cache        %s (%.2f s)\n", same(twoThreadsDisk),
              twoThreadsDisk.m_dSeconds);
  std::printf("  2 threads, disk cache off         %s (%.2f s)\n", same(noDiskCache), noDiskCache.m_dSeconds);

  if (!keep)
    fs::remove_all(work, error);
  else
    std::printf("kept %s\n", work.c_str());
  return 0;
}
