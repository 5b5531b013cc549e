// Thumbnails of a folder of camera photos, as the image explorer makes them: 500 photos of
// 4000 x 3000 (made by this program into a temporary folder and removed after), thumbnails of
// the largest cell size made on the worker threads of the explorer's thumbnail source. Prints
// the time to the first screen (the first 20 thumbnails in the order asked, what a pane shows
// first) and to all of them, with an empty disk cache (cold) and again from the disk cache a
// previous run left (warm, memory empty), then the time `vipsthumbnail --size 160` takes for
// the same photos in the same run, and the ratio cold / vipsthumbnail.
//
// Also the time the folder's listing takes (what the directory pane shows at once).
//
// Two sets of photos: "plain" (no Exif thumbnail: every thumbnail comes from a scaled decode)
// and "camera" (each with the 160 x 120 Exif thumbnail cameras write).
//
// Targets: cold all at most 1.0 x vipsthumbnail; warm first screen at most 100 ms.
//
//   slidewright_bench_thumbnails [--photos N] [--keep]
#include "BenchChild.h"
#include "BenchPhotos.h"
#include "ExifFixture.h"
#include "explorer/FileInfoList.h"
#include "explorer/ThumbnailSource.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr int kDistinct = 8; // distinct pictures, copied to make up the folder
constexpr int kBox = 150;    // the explorer's largest cell
constexpr int kFirstScreen = 20;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

bool MakeFolder(const std::string& folder, int count, bool camera, std::vector<std::string>& paths) {
  fs::create_directories(folder);
  tjhandle handle = tjInitCompress();
  std::vector<std::vector<std::uint8_t>> bases;
  for (int i = 0; i < kDistinct; ++i) {
    std::vector<std::uint8_t> photo = CameraLikePhoto(i, kPhotoWidth, kPhotoHeight, 92, handle);
    if (camera)
      photo = WithExif(photo, 1, CameraLikePhoto(i, 160, 120, 92, handle));
    if (photo.empty())
      return false;
    bases.push_back(std::move(photo));
  }
  tjDestroy(handle);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", i + 1);
    paths.push_back(folder + "/" + name);
    const auto& bytes = bases[static_cast<std::size_t>(i % kDistinct)];
    std::ofstream(paths.back(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return true;
}

struct SRun {
  double m_dFirstMs = 0, m_dAllMs = 0;
  int m_nFailed = 0;
};

// One pass of the thumbnail source over the photos with the cache folder as it is.
SRun RunSource(const std::vector<std::string>& photos, const std::string& cacheFolder) {
  std::mutex mutex;
  std::condition_variable done;
  std::vector<char> ready(photos.size(), 0);
  std::size_t count = 0, firstScreen = 0;
  SRun run;
  const auto start = Clock::now();
  std::vector<std::size_t> order(photos.size());
  {
    CThumbnailSource source(
        cacheFolder, [&](const std::string& path, int, const CThumbnailSource::ThumbPtr& thumb) {
          std::lock_guard lock(mutex);
          const auto at =
              static_cast<std::size_t>(std::find(photos.begin(), photos.end(), path) - photos.begin());
          ready[at] = 1;
          run.m_nFailed += thumb->m_details.m_bLoaded ? 0 : 1;
          ++count;
          if (at < kFirstScreen && ++firstScreen == std::min<std::size_t>(kFirstScreen, photos.size()))
            run.m_dFirstMs = Ms(Clock::now() - start);
          if (count == photos.size())
            run.m_dAllMs = Ms(Clock::now() - start);
          done.notify_all();
        });
    source.Request(1, photos, kBox);
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return count == photos.size(); });
  }
  return run;
}

double RunVips(const std::vector<std::string>& photos, const std::string& outFolder) {
  fs::create_directories(outFolder);
  std::vector<std::string> args = {"vipsthumbnail", "--size", "160", "-o", outFolder + "/%s.jpg"};
  args.insert(args.end(), photos.begin(), photos.end());
  const SBenchRun run = CBenchChild(std::move(args)).Run();
  return run.m_bOk ? run.m_dSeconds * 1000 : -1;
}

// Reads every file once, so that both sides find them in the page cache.
void ReadAll(const std::vector<std::string>& photos) {
  std::vector<char> buffer(1 << 20);
  for (const std::string& path : photos) {
    std::ifstream in(path, std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
  }
}
} // namespace

int main(int argc, char** argv) {
  int photos = 500;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--photos" && i + 1 < argc) {
      photos = std::atoi(argv[++i]);
    } else if (arg == "--keep") {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: %s [--photos N] [--keep]\n", argv[0]);
      return 2;
    }
  }
  if (photos <= 0)
    return 2;
  char pattern[] = "/tmp/slidewright-thumbbench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr)
    return 1;
  const std::string work = pattern;
  std::printf("%d photos of %dx%d, thumbnails of %d px, %u worker threads; work folder %s\n", photos,
              kPhotoWidth, kPhotoHeight, kBox, std::max(1u, std::thread::hardware_concurrency()),
              work.c_str());
  int status = 0;
  for (const bool camera : {false, true}) {
    const char* set = camera ? "camera" : "plain";
    std::vector<std::string> paths;
    if (!MakeFolder(work + "/" + set, photos, camera, paths)) {
      std::fprintf(stderr, "could not make the photos\n");
      status = 1;
      break;
    }
    ReadAll(paths);
    // The listing a pane shows at once, before any thumbnail.
    const auto listStart = Clock::now();
    const std::size_t listed = ListPictureFolder(work + "/" + set, kSortName).size();
    std::printf("%-6s listing of the folder (%zu pictures, by name): %.1f ms\n", set, listed,
                Ms(Clock::now() - listStart));
    const std::string cache = work + "/" + set + "-cache";
    const SRun cold = RunSource(paths, cache);
    const SRun warm = RunSource(paths, cache);
    const double vips = RunVips(paths, work + "/" + set + "-vips");
    std::printf("%-6s cold: first screen %7.1f ms, all %8.1f ms (%.2f ms a photo)%s\n", set, cold.m_dFirstMs,
                cold.m_dAllMs, cold.m_dAllMs / photos, cold.m_nFailed ? "  SOME FAILED" : "");
    std::printf("%-6s warm: first screen %7.1f ms, all %8.1f ms\n", set, warm.m_dFirstMs, warm.m_dAllMs);
    if (vips < 0) {
      std::printf("%-6s vipsthumbnail --size 160: could not run\n", set);
    } else {
      std::printf(
          "%-6s vipsthumbnail --size 160: %8.1f ms; cold / vipsthumbnail = %.2f (target <= 1.0); warm "
          "first screen %s 100 ms\n",
          set, vips, cold.m_dAllMs / vips, warm.m_dFirstMs <= 100 ? "within" : "OVER");
    }
    std::fflush(stdout);
  }
  if (!keep)
    fs::remove_all(work);
  return status;
}
