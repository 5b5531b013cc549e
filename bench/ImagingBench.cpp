// The movie path for one photo: a 12-megapixel camera JPEG decoded at a reduced scale,
// resampled to the movie's 460x345 and encoded at quality 80, against vipsthumbnail doing the
// same resize and encode on the same file (its process start included: that is how it runs).
//
// Prints both times, their ratio (target: at most 1.0) and our peak memory during one
// conversion (target: the picture at the scaled-decode size plus a few MB).
#include "BenchChild.h"
#include "BenchMemory.h"
#include "platform/CxImage.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kSourceWidth = 4000, kSourceHeight = 3000;
constexpr int kMovieWidth = 460, kMovieHeight = 345;
constexpr int kQuality = 80;

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/slidewright-bench-" + std::to_string(getpid()) + "-" +
         name;
}

const std::string& SourcePath() {
  static const std::string path = TempPath("photo.jpg");
  return path;
}

// Something with the statistics of a photo: smooth shading, a few hard edges and sensor noise,
// written the way a camera writes it (4:2:0, quality 92).
bool WriteSourcePhoto(std::size_t& fileBytes) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kSourceWidth) * kSourceHeight * 3);
  std::uint32_t seed = 1;
  for (int y = 0; y < kSourceHeight; ++y)
    for (int x = 0; x < kSourceWidth; ++x) {
      seed = seed * 1664525 + 1013904223;
      const double noise = static_cast<double>(seed >> 24) / 32.0 - 4.0;
      const double sky = 180 - y * 0.03 + 20 * std::sin(x * 0.002);
      const bool hill = y > 1800 + 300 * std::sin(x * 0.0015);
      const bool house = x > 2500 && x < 3200 && y > 1200 && y < 2100;
      double r = sky * 0.7, g = sky * 0.85, b = sky;
      if (hill)
        r = 60 + 30 * std::sin(x * 0.05) * std::sin(y * 0.04), g = 110 + r * 0.3, b = 40;
      if (house)
        r = 170 + ((x / 40 + y / 60) % 2) * 40, g = 90, b = 70;
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kSourceWidth + x) * 3];
      p[0] = static_cast<unsigned char>(std::clamp(r + noise, 0.0, 255.0));
      p[1] = static_cast<unsigned char>(std::clamp(g + noise, 0.0, 255.0));
      p[2] = static_cast<unsigned char>(std::clamp(b + noise, 0.0, 255.0));
    }
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const bool ok = tjCompress2(handle, rgb.data(), kSourceWidth, 0, kSourceHeight, TJPF_RGB, &jpeg, &size,
                              TJSAMP_420, 92, 0) == 0;
  if (ok)
    std::ofstream(SourcePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg), static_cast<long>(size));
  fileBytes = size;
  tjFree(jpeg);
  tjDestroy(handle);
  return ok;
}

bool ConvertForMovie(const std::string& out) {
  CxImage image;
  if (!image.LoadFile(SourcePath(), kMovieWidth, kMovieHeight) || !image.Resample(kMovieWidth, kMovieHeight))
    return false;
  image.SetJpegQuality(kQuality);
  return image.SaveFile(out, CxImage::kFormatJpeg);
}

bool RunVipsThumbnail(const std::string& out) {
  const std::string size = std::to_string(kMovieWidth) + "x" + std::to_string(kMovieHeight) + "!";
  const std::string target = out + "[Q=" + std::to_string(kQuality) + "]";
  return CBenchChild({"vipsthumbnail", SourcePath(), "--size", size, "-o", target}).Run().m_bOk;
}

void BM_SlidewrightMoviePicture(benchmark::State& state) {
  const std::string out = TempPath("ours.jpg");
  for (auto _ : state)
    if (!ConvertForMovie(out)) {
      state.SkipWithError("conversion failed");
      break;
    }
  std::remove(out.c_str());
}

void BM_VipsThumbnail(benchmark::State& state) {
  const std::string out = TempPath("vips.jpg");
  for (auto _ : state)
    if (!RunVipsThumbnail(out)) {
      state.SkipWithError("vipsthumbnail could not be run");
      break;
    }
  std::remove(out.c_str());
}

BENCHMARK(BM_SlidewrightMoviePicture)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VipsThumbnail)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the mean time of each benchmark for the closing comparison.
class CRecordingReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::size_t fileBytes = 0;
  if (!WriteSourcePhoto(fileBytes)) {
    std::fprintf(stderr, "the source photo could not be written to %s\n", SourcePath().c_str());
    return 1;
  }

  // Memory of one conversion beyond what the process held before.
  const std::string out = TempPath("memory.jpg");
  ConvertForMovie(out); // once for the libraries' own set-up
  malloc_trim(0);       // so that the buffers of the measured run count again
  const long before = ProcStatusKb("VmRSS");
  ResetPeakRss();
  const bool converted = ConvertForMovie(out);
  const long peak = ProcStatusKb("VmHWM");
  std::remove(out.c_str());

  CRecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::remove(SourcePath().c_str());

  const double ours = reporter.m_times["BM_SlidewrightMoviePicture"];
  const double vips = reporter.m_times["BM_VipsThumbnail"];
  std::printf("\nsource: %dx%d JPEG, %.1f MB; movie picture %dx%d at quality %d\n", kSourceWidth,
              kSourceHeight, static_cast<double>(fileBytes) / 1048576.0, kMovieWidth, kMovieHeight, kQuality);
  if (ours > 0 && vips > 0) {
    const double ratio = ours / vips;
    std::printf("Slidewright: %.1f ms   vipsthumbnail: %.1f ms   ratio: %.2f (target <= 1.0: %s)\n", ours,
                vips, ratio, ratio <= 1.0 ? "met" : "NOT MET");
  } else {
    std::printf("Slidewright: %.1f ms   vipsthumbnail: not measured\n", ours);
  }
  if (converted && before > 0 && peak > 0) {
    const double scaledMb = 500.0 * 375 * 3 / 1048576.0; // the 1/8 decode of 4000x3000
    const double ownMb = static_cast<double>(peak - before) / 1024.0;
    std::printf(
        "peak during one conversion: %.2f MB above the %.1f MB held before; decoded picture at the "
        "scaled size: %.2f MB, compressed file read whole: %.2f MB (target: %.2f MB + a few MB: %s)\n",
        ownMb, static_cast<double>(before) / 1024.0, scaledMb, static_cast<double>(fileBytes) / 1048576.0,
        scaledMb, ownMb <= scaledMb + 4.0 + static_cast<double>(fileBytes) / 1048576.0 ? "met" : "NOT MET");
  }
  return 0;
}
