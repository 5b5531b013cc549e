// A whole album made into a movie: 100 camera photos of 4000 x 3000, one a page, each fading
// in, on a 460 x 345 canvas. Prints the time the album takes to build (reading the photos into
// the image library), the time of the generation and its parts (pictures, sounds, writing),
// the movie's size and the peak memory, then the time vipsthumbnail takes to make the same
// 100 resized JPEGs and the ratio generation / vipsthumbnail.
//
// Targets: ratio at most 1.3, peak memory below 300 MB.
//
//   slidewright_bench_generate [--photos N] [--sound SECONDS] [--cache DIR] [--keep]
//
// The photos are made once into the cache folder (by default beside the executable) and
// reused by later runs. --sound adds a background sound of that length; --keep leaves the
// movie and the thumbnails in the work folder.
#include "BenchChild.h"
#include "BenchMemory.h"
#include "generate/MovieGenerator.h"
#include "generate/Mp3Encoder.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr int kCanvasWidth = 460, kCanvasHeight = 345;
constexpr int kQuality = 80; // the movie's default JPEG quality
constexpr double kPageSeconds = 3.0;
constexpr double kTargetRatio = 1.3;
constexpr double kTargetPeakMb = 300.0;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Mb(double bytes) {
  return bytes / 1048576.0;
}

struct SOptions {
  int m_nPhotos = 100;
  double m_dSoundSeconds = 0;
  std::string m_strCache = SLIDEWRIGHT_BENCH_CACHE;
  bool m_bKeep = false;
};

bool ParseOptions(int argc, char** argv, SOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--photos" && hasValue)
      options.m_nPhotos = std::atoi(argv[++i]);
    else if (arg == "--sound" && hasValue)
      options.m_dSoundSeconds = std::atof(argv[++i]);
    else if (arg == "--cache" && hasValue)
      options.m_strCache = argv[++i];
    else if (arg == "--keep")
      options.m_bKeep = true;
    else
      return false;
  }
  return options.m_nPhotos > 0 && options.m_dSoundSeconds >= 0;
}

// A landscape with the statistics of a camera photo: a sky in smooth gradients, a horizon of
// hills, foliage and masonry with fine texture, and sensor noise, written the way a camera
// writes it (4:2:0, quality 92). Each index gives a different picture.
bool WritePhoto(const std::string& path, int index, std::vector<unsigned char>& rgb, tjhandle handle) {
  rgb.resize(static_cast<std::size_t>(kPhotoWidth) * kPhotoHeight * 3);
  std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(index + 1);
  const double phase = index * 0.7;
  const double horizon = 1500 + 400 * std::sin(index * 1.3);
  const int houseLeft = 300 + (index * 997) % 2800;
  for (int y = 0; y < kPhotoHeight; ++y) {
    unsigned char* row = &rgb[static_cast<std::size_t>(y) * kPhotoWidth * 3];
    for (int x = 0; x < kPhotoWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const double noise = static_cast<double>(seed >> 24) / 16.0 - 8.0;
      const double grain = static_cast<double>((seed >> 8) & 0xFF) / 32.0 - 4.0;
      double r, g, b;
      const double ground = horizon + 250 * std::sin(x * 0.0012 + phase) + 60 * std::sin(x * 0.011 + phase);
      if (y < ground) {
        const double sky = 200 - y * 0.04 + 25 * std::sin(x * 0.0017 + phase);
        const double cloud =
            std::max(0.0, std::sin(x * 0.004 + phase) * std::sin(y * 0.006 + phase) - 0.6) * 180;
        r = sky * 0.65 + cloud, g = sky * 0.8 + cloud, b = sky + cloud * 0.5;
      } else {
        // Foliage: leaves at several scales.
        const double leaves = 35 * std::sin(x * 0.09 + std::sin(y * 0.05)) * std::sin(y * 0.11 + phase) +
                              18 * std::sin(x * 0.37 + y * 0.23) + 10 * std::sin(x * 1.1 - y * 0.7);
        const double shade = (y - ground) * 0.02;
        r = 55 + leaves * 0.6 - shade, g = 105 + leaves - shade, b = 35 + leaves * 0.3 - shade;
      }
      if (x > houseLeft && x < houseLeft + 800 && y > horizon - 300 && y < horizon + 700) {
        // Bricks with mortar lines.
        const int course = (y - static_cast<int>(horizon)) / 30;
        const bool mortar = (y % 30) < 3 || ((x + (course % 2) * 40) % 80) < 3;
        r = mortar ? 200 : 165 + 25 * std::sin(x * 0.3 + course);
        g = mortar ? 195 : 85 + 10 * std::sin(y * 0.5);
        b = mortar ? 185 : 65;
      }
      unsigned char* p = row + static_cast<std::size_t>(x) * 3;
      p[0] = static_cast<unsigned char>(std::clamp(r + noise + grain, 0.0, 255.0));
      p[1] = static_cast<unsigned char>(std::clamp(g + noise, 0.0, 255.0));
      p[2] = static_cast<unsigned char>(std::clamp(b + noise - grain, 0.0, 255.0));
    }
  }
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const bool ok = tjCompress2(handle, rgb.data(), kPhotoWidth, 0, kPhotoHeight, TJPF_RGB, &jpeg, &size,
                              TJSAMP_420, 92, 0) == 0;
  if (ok) {
    // Under a temporary name first, so an interrupted run leaves no half photo in the cache.
    const std::string temp = path + ".part";
    std::ofstream(temp, std::ios::binary).write(reinterpret_cast<const char*>(jpeg), static_cast<long>(size));
    fs::rename(temp, path);
  }
  tjFree(jpeg);
  return ok;
}

// The cached photos, the missing ones made first.
bool PreparePhotos(const SOptions& options, std::vector<std::string>& paths, std::uint64_t& totalBytes) {
  std::error_code error;
  fs::create_directories(options.m_strCache, error);
  std::vector<unsigned char> rgb;
  tjhandle handle = nullptr;
  int made = 0;
  const auto start = Clock::now();
  for (int i = 0; i < options.m_nPhotos; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%03d.jpg", i + 1);
    const std::string path = options.m_strCache + "/" + name;
    if (!fs::exists(path)) {
      if (handle == nullptr)
        handle = tjInitCompress();
      if (!WritePhoto(path, i, rgb, handle)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        tjDestroy(handle);
        return false;
      }
      ++made;
    }
    paths.push_back(path);
    totalBytes += fs::file_size(path, error);
  }
  if (handle != nullptr)
    tjDestroy(handle);
  if (made > 0)
    std::printf("made %d photos in %s in %.1f s\n", made, options.m_strCache.c_str(), SecondsSince(start));
  return true;
}

// A mono 22.05 kHz WAV of a slowly changing tone.
std::vector<std::uint8_t> MakeWav(double seconds) {
  const int rate = 22050;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::vector<std::uint8_t> wav;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      wav.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    wav.push_back(static_cast<std::uint8_t>(v));
    wav.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
  tag("RIFF");
  u32(36 + samples * 2);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double v = 0.3 * std::sin(2 * M_PI * (220 + 110 * std::sin(t * 0.5)) * t);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
  }
  return wav;
}

// The album: each photo on a page of its own, fitted to the canvas and fading in.
double BuildAlbum(CSDAData& data, const std::vector<std::string>& photos) {
  data.m_nCanvasWidth = kCanvasWidth;
  data.m_nCanvasHeight = kCanvasHeight;
  data.m_nFrameRate = 12;
  const auto start = Clock::now();
  for (const std::string& path : photos) {
    const int id = data.m_movie.AllocateId();
    if (data.m_movie.GetImages().AddPictureFile(path, id) != id) {
      std::fprintf(stderr, "could not add %s\n", path.c_str());
      std::exit(1);
    }
    CImageLibrary& images = data.m_movie.GetImages();
    const double fit = std::min(static_cast<double>(kCanvasWidth) / images.GetWidth(id),
                                static_cast<double>(kCanvasHeight) / images.GetHeight(id));
    const int width = std::max(1, static_cast<int>(std::lround(images.GetWidth(id) * fit)));
    const int height = std::max(1, static_cast<int>(std::lround(images.GetHeight(id) * fit)));
    images.SetTargetWidth(id, width);
    images.SetTargetHeight(id, height);

    CSDAFrame* page = data.GetPage(data.AddPage(std::make_unique<CSDAFrame>()));
    page->m_dDuration = kPageSeconds;
    auto picture = std::make_unique<CSDABitmapObject>();
    picture->m_nResourceId = id;
    picture->m_nDisplayWidth = width;
    picture->m_nDisplayHeight = height;
    picture->m_nFade = 1;
    page->AddObject(std::move(picture));
  }
  return SecondsSince(start);
}

// vipsthumbnail on all the photos in one run, into outFolder; its start-up counts.
SBenchRun RunVipsThumbnail(const std::vector<std::string>& photos, const std::string& outFolder) {
  std::vector<std::string> args = {"vipsthumbnail", "--size",
                                   std::to_string(kCanvasWidth) + "x" + std::to_string(kCanvasHeight), "-o",
                                   outFolder + "/%s.jpg[Q=" + std::to_string(kQuality) + "]"};
  args.insert(args.end(), photos.begin(), photos.end());
  return CBenchChild(std::move(args)).Run();
}

std::uint64_t FolderBytes(const std::string& folder) {
  std::uint64_t total = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    total += entry.file_size(error);
  return total;
}

} // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--photos N] [--sound SECONDS] [--cache DIR] [--keep]\n", argv[0]);
    return 2;
  }

  std::vector<std::string> photos;
  std::uint64_t photoBytes = 0;
  if (!PreparePhotos(options, photos, photoBytes))
    return 1;

  const char* tmp = std::getenv("TMPDIR");
  const std::string work =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/slidewright-bench-generate-" + std::to_string(getpid());
  fs::create_directories(work + "/thumbs");
  std::ofstream(work + "/settings.ini") << "";
  ::setenv("SLIDEWRIGHT_CONFIG", (work + "/settings.ini").c_str(), 1);
  InstallMp3Encoder();

  std::printf("album: %d photos of %dx%d, %.1f MB on disk (%.2f MB each on average), canvas %dx%d, "
              "%.0f s a page, each fading in\n",
              options.m_nPhotos, kPhotoWidth, kPhotoHeight, Mb(static_cast<double>(photoBytes)),
              Mb(static_cast<double>(photoBytes)) / options.m_nPhotos, kCanvasWidth, kCanvasHeight,
              kPageSeconds);

  CSDAData data;
  const double buildSeconds = BuildAlbum(data, photos);
  std::uint64_t libraryBytes = 0;
  for (int i = 0; i < data.m_movie.GetImages().GetCount(); ++i)
    libraryBytes += data.m_movie.GetImages().GetAt(i)->GetJpegBytes().GetSize();
  if (options.m_dSoundSeconds > 0) {
    const std::string wav = work + "/background.wav";
    WriteFileBytes(wav, MakeWav(options.m_dSoundSeconds));
    const int id = data.m_movie.AllocateId();
    if (data.m_movie.GetSounds().AddSoundFile(wav, id, false) != id) {
      std::fprintf(stderr, "could not add the background sound\n");
      return 1;
    }
    data.m_nBgSoundId = id;
  }
  std::printf("album building (photos read into the image library): %.2f s, %.1f ms a photo; the library "
              "holds %.1f MB of JPEG\n",
              buildSeconds, buildSeconds * 1000 / options.m_nPhotos, Mb(static_cast<double>(libraryBytes)));

  // Generation, with the memory it takes on top of the album.
  const std::string movie = work + "/album.swf";
  malloc_trim(0);
  const long before = ProcStatusKb("VmRSS");
  ResetPeakRss();
  CMovieWriteReport report;
  const auto start = Clock::now();
  const bool generated = GenerateMovie(data, movie, -1, -1, {}, &report);
  const double generateSeconds = SecondsSince(start);
  const long peak = ProcStatusKb("VmHWM");
  if (!generated) {
    std::fprintf(stderr, "the movie was not generated\n");
    return 1;
  }

  const SBenchRun vips = RunVipsThumbnail(photos, work + "/thumbs");
  const double vipsSeconds = vips.m_dSeconds;

  std::printf("generation: %.2f s in all (%.1f ms a photo): pictures %.2f s, sounds %.2f s, writing %.2f s\n",
              generateSeconds, generateSeconds * 1000 / options.m_nPhotos, report.m_dPictureSeconds,
              report.m_dSoundSeconds, report.m_dWriteSeconds);
  std::printf("movie: %d frames, %.2f MB (%d pictures, %d failed; %d sounds, %d failed)\n", report.m_nFrames,
              Mb(static_cast<double>(report.m_nBytes)), report.m_nPictures, report.m_nPicturesFailed,
              report.m_nSounds, report.m_nSoundsFailed);
  if (before > 0 && peak > 0) {
    const double peakMb = static_cast<double>(peak) / 1024.0;
    std::printf("memory: %.1f MB held before generating (album), peak %.1f MB during it (%.1f MB above) "
                "(target < %.0f MB: %s)\n",
                static_cast<double>(before) / 1024.0, peakMb, static_cast<double>(peak - before) / 1024.0,
                kTargetPeakMb, peakMb < kTargetPeakMb ? "met" : "NOT MET");
  }
  if (vips.m_bOk) {
    const double ratio = generateSeconds / vipsSeconds;
    std::printf("vipsthumbnail: %.2f s for the same %d pictures (%.2f MB of thumbnails)\n", vipsSeconds,
                options.m_nPhotos, Mb(static_cast<double>(FolderBytes(work + "/thumbs"))));
    std::printf("ratio generation / vipsthumbnail: %.2f (target <= %.1f: %s)\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "NOT MET");
    // The full-size decode of each photo happens while the album is built; for the whole way
    // from camera files to movie both parts count.
    std::printf("ratio (album building + generation) / vipsthumbnail: %.2f (for information)\n",
                (buildSeconds + generateSeconds) / vipsSeconds);
  } else {
    std::printf("vipsthumbnail could not be run: no ratio\n");
  }

  std::error_code error;
  if (options.m_bKeep)
    std::printf("movie and thumbnails kept in %s\n", work.c_str());
  else
    fs::remove_all(work, error);
  return 0;
}
