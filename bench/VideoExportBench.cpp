// An album's video side by side with a plain slideshow of the same photos made by the ffmpeg
// program, and with the encoder alone. Prints figures; asserts nothing.
//
//   slidewright_bench_video_export [--photos N] [--dir DIR] [--keep]
//
// N (default 100) camera photos of the album benchmark (BenchCameraAlbum.h) are made in a
// temporary folder, or in DIR where photos of an earlier run are reused, and slidewright-cli
// makes them into a Classy album. Then, each on its own:
//  - our export: the album exported by ExportVideo to 1920x1080, 30 frames a second, MP4 at the
//    normal quality, in a child process of its own; its wall time (opening the project
//    included) and its peak resident memory;
//  - the reference: ffmpeg's concat demuxer showing each photo for as long as the album's pages
//    show it (the title pages' time given to the first photo, the closing pages' to the last),
//    scaled and padded to 1920x1080, 30 frames a second, yuv420p, x264 with the preset and CRF
//    of our normal quality; its wall time. Without ffmpeg (bench/setup-video-bench.sh installs
//    it) our figures are printed alone;
//  - the floor: the encoder alone on two ready 1920x1080 pictures taking turns where the
//    slideshow changes photos, as many frames as our video, the first frame of each turn given
//    and the others repeated.
#include "BenchCameraAlbum.h"
#include "BenchChild.h"
#include "BenchMemory.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "model/SDAObject.h"
#include "platform/RegistrySettings.h"
#include "video/VideoEncoder.h"
#include "video/VideoOptions.h"
#include "videoexport/VideoExport.h"

#include <QImage>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080, kFps = 30;
constexpr EVideoQuality kQuality = EVideoQuality::kNormal;
constexpr double kTargetRatio = 0.8;
constexpr double kTargetPeakMb = 400.0;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

CVideoOptions BenchOptions() {
  CVideoOptions options;
  options.m_nWidth = kWidth;
  options.m_nHeight = kHeight;
  options.m_nFrameRate = kFps;
  options.m_eQuality = kQuality;
  return options;
}

// The child that makes our video (--export PROJECT OUT.mp4 RESULT): writes the frames made and
// its peak resident memory in kB to RESULT. Its own peak, not the benchmark's: the high-water
// mark read here belongs to the memory of this program since it was started.
int ExportChild(const std::string& project, const std::string& output, const std::string& result) {
  CSDAData data;
  if (LoadProject(project, data) != 1) {
    std::fprintf(stderr, "cannot read %s\n", project.c_str());
    return 1;
  }
  CVideoExportRequest request;
  request.m_strOutput = output;
  request.m_options = BenchOptions();
  std::int64_t frames = 0;
  const std::atomic<bool> cancel{false};
  bool cancelled = false;
  std::string error;
  if (!ExportVideo(
          data, CRegistrySettings(), request,
          [&](const CVideoExportProgress& now) { frames = now.m_nFrames; }, cancel, cancelled, error)) {
    std::fprintf(stderr, "%s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  std::ofstream(result) << frames << " " << ProcStatusKb("VmHWM") << "\n";
  return 0;
}

// A photo shown for a time, in the album's order.
struct SShownPhoto {
  std::string m_strPath;
  double m_dSeconds = 0;
};

// The photos the album's pages show, each for the pages whose first picture it is; a page
// without a picture (the title and closing pages) counts for the photo beside it. The album's
// length is added to totalSeconds.
std::vector<SShownPhoto> PhotosByPage(const CSDAData& album, const std::vector<std::string>& photos,
                                      double& totalSeconds) {
  std::map<std::string, std::string> byName;
  for (const std::string& photo : photos)
    byName[fs::path(photo).filename().string()] = photo;
  std::vector<SShownPhoto> shown;
  double before = 0; // the time of the pages before the first photo
  for (int p = 0; p < album.GetPageCount(); ++p) {
    const CSDAFrame* page = album.GetPage(p);
    totalSeconds += page->m_dDuration;
    std::string path;
    for (int o = 0; o < page->GetObjectCount() && path.empty(); ++o)
      if (const auto* picture = dynamic_cast<const CSDABitmapObject*>(page->GetObject(o))) {
        const auto found = byName.find(fs::path(picture->m_strFileName).filename().string());
        if (found != byName.end())
          path = found->second;
      }
    if (path.empty() && shown.empty())
      before += page->m_dDuration;
    else if (!shown.empty() && (path.empty() || path == shown.back().m_strPath))
      shown.back().m_dSeconds += page->m_dDuration;
    else
      shown.push_back({path, page->m_dDuration});
  }
  if (!shown.empty())
    shown.front().m_dSeconds += before;
  return shown;
}

// Whether the ffmpeg program can be run.
bool HaveFfmpeg() {
  return CBenchChild({"ffmpeg", "-hide_banner", "-version"}).Out(BenchFile("/dev/null")).Run().m_bOk;
}

std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The reference slideshow made by ffmpeg; its wall time, or -1 when it failed (its messages in
// the log file).
double RunFfmpeg(const std::vector<SShownPhoto>& shown, double totalSeconds, const std::string& work,
                 const std::string& output) {
  const std::string list = work + "/slideshow.ffconcat";
  {
    std::ofstream out(list);
    out << "ffconcat version 1.0\n";
    for (const SShownPhoto& photo : shown)
      out << "file " << Quoted(photo.m_strPath) << "\nduration " << photo.m_dSeconds << "\n";
    // The concat demuxer keeps the last duration only when another entry follows.
    out << "file " << Quoted(shown.back().m_strPath) << "\n";
  }
  const CVideoCodecSettings x264 = VideoCodecSettings(EVideoContainer::kMp4, kQuality);
  const std::string size = std::to_string(kWidth) + ":" + std::to_string(kHeight);
  const std::string filter = "scale=" + size + ":force_original_aspect_ratio=decrease,pad=" + size +
                             ":(ow-iw)/2:(oh-ih)/2,fps=" + std::to_string(kFps) + ",format=yuv420p";
  const SBenchRun run = CBenchChild({"ffmpeg",
                                     "-nostdin",
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "concat",
                                     "-safe",
                                     "0",
                                     "-i",
                                     list,
                                     "-vf",
                                     filter,
                                     "-c:v",
                                     "libx264",
                                     "-preset",
                                     x264.m_pszPreset,
                                     "-crf",
                                     std::to_string(x264.m_nCrf),
                                     "-pix_fmt",
                                     "yuv420p",
                                     "-movflags",
                                     "+faststart",
                                     "-an",
                                     "-t",
                                     std::to_string(totalSeconds),
                                     output})
                            .Out(BenchFile("/dev/null"))
                            .Err(BenchFile(work + "/ffmpeg.log"))
                            .Run();
  return run.m_bOk ? run.m_dSeconds : -1;
}

// A photo scaled to fit the video and centred on black, as a ready picture.
QImage ReadyPicture(const std::string& path) {
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::black);
  const QImage photo(QString::fromStdString(path));
  if (photo.isNull())
    return {};
  const QImage scaled = photo.scaled(kWidth, kHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter(&picture).drawImage((kWidth - scaled.width()) / 2, (kHeight - scaled.height()) / 2, scaled);
  return picture;
}

// The encoder alone: frames pictures of the two photos, taking turns where the slideshow
// changes photos. Its wall time, or -1 when it failed.
double RunEncoderAlone(const std::string& first, const std::string& second,
                       const std::vector<SShownPhoto>& shown, std::int64_t frames,
                       const std::string& output) {
  const QImage pictures[2] = {ReadyPicture(first), ReadyPicture(second)};
  if (pictures[0].isNull() || pictures[1].isNull())
    return -1;
  const auto start = Clock::now();
  CVideoEncoder encoder;
  bool ok = encoder.Open(output, BenchOptions());
  std::size_t turn = 0;
  double turnEnd = 0; // seconds
  for (std::int64_t f = 0; ok && f < frames; ++f) {
    if (turn < shown.size() && f >= std::llround(turnEnd * kFps)) {
      turnEnd += shown[turn].m_dSeconds;
      ok = encoder.AddFrame(pictures[turn++ % 2]);
    } else {
      ok = encoder.RepeatFrame();
    }
  }
  if (!ok || !encoder.Finish()) {
    std::fprintf(stderr, "%s: %s\n", output.c_str(), encoder.GetError().c_str());
    return -1;
  }
  return SecondsSince(start);
}

double FileMb(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0.0 : static_cast<double>(size) / 1e6;
}

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--export") == 0)
    return ExportChild(argv[2], argv[3], argv[4]);
  SAlbumBenchArgs args;
  if (!ParseAlbumBenchArgs(argc, argv, args))
    return 2;
  const int count = args.m_nPhotos;
  bool keep = args.m_bKeep;
  if (count < 2) {
    std::fprintf(stderr, "--photos takes 2 or more\n");
    return 2;
  }
  std::string work;
  if (!MakeAlbumBenchFolders("slidewright-video-export-bench", args, work))
    return 1;
  const std::string photoFolder = args.m_strDir;
  std::error_code error;
  // A media cache of the run's own, empty, and settings that touch nothing of the user's.
  setenv("XDG_CACHE_HOME", (work + "/cache").c_str(), 1);
  setenv("SLIDEWRIGHT_CONFIG", (work + "/settings.ini").c_str(), 1);

  std::vector<std::string> photos;
  for (int i = 0; i < count; ++i)
    photos.push_back(AlbumPhotoPath(photoFolder, i));
  const auto made = Clock::now();
  const int madeCount = MakeMissingPhotos(photos, [](std::size_t i, tjhandle handle) {
    return MakeAlbumPhoto(static_cast<int>(i), handle, false);
  });
  if (madeCount < 0) {
    std::fprintf(stderr, "could not make the photos\n");
    return 1;
  }
  if (madeCount > 0)
    std::printf("made %d photos in %s in %.1f s\n", madeCount, photoFolder.c_str(), SecondsSince(made));
  const std::string album = work + "/album.sdw";
  std::vector<std::string> build = {SLIDEWRIGHT_CLI, "album", "--style", "classy", "-o", album};
  build.insert(build.end(), photos.begin(), photos.end());
  CSDAData data;
  if (!CBenchChild(build).Out(BenchFile("/dev/null")).Run().m_bOk || LoadProject(album, data) != 1) {
    std::fprintf(stderr, "slidewright-cli could not make the album %s\n", album.c_str());
    return 1;
  }
  double totalSeconds = 0;
  const std::vector<SShownPhoto> shown = PhotosByPage(data, photos, totalSeconds);
  if (shown.size() != photos.size()) {
    std::fprintf(stderr, "the album shows %zu of the %zu photos\n", shown.size(), photos.size());
    return 1;
  }
  // Read once so that every program below finds them in the page cache.
  CBenchChild({"sh", "-c", "cat \"$0\"/photo-*.jpg > /dev/null", photoFolder}).Run();

  const CVideoCodecSettings x264 = VideoCodecSettings(EVideoContainer::kMp4, kQuality);
  std::string load;
  std::getline(std::ifstream("/proc/loadavg"), load);
  std::printf("%d photos of %dx%d, Classy album: %d pages, %.0f s; video %dx%d at %d frames/s, MP4 normal "
              "(x264 %s, crf %d); %u cores, load %s\n",
              count, kAlbumPhotoWidth, kAlbumPhotoHeight, data.GetPageCount(), totalSeconds, kWidth, kHeight,
              kFps, x264.m_pszPreset, x264.m_nCrf, std::thread::hardware_concurrency(), load.c_str());

  // Our export, in a child of its own.
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string ours = work + "/ours.mp4", result = work + "/export.txt";
  const SBenchRun exported =
      CBenchChild({self, "--export", album, ours, result}).Out(BenchFile("/dev/null")).Run();
  std::int64_t frames = 0;
  long peakKb = -1;
  std::ifstream(result) >> frames >> peakKb;
  if (!exported.m_bOk || frames <= 0 || peakKb <= 0) {
    std::fprintf(stderr, "our export failed\n");
    return 1;
  }
  const double oursSeconds = exported.m_dSeconds;
  const double peakMb = static_cast<double>(peakKb) / 1024.0;

  const bool haveFfmpeg = HaveFfmpeg();
  const std::string reference = work + "/ffmpeg.mp4";
  const double ffmpegSeconds = haveFfmpeg ? RunFfmpeg(shown, totalSeconds, work, reference) : -1;
  const std::string floor = work + "/encoder.mp4";
  const double floorSeconds = RunEncoderAlone(photos[0], photos[1], shown, frames, floor);

  std::printf("  our export (ExportVideo)        %8.1f s  %lld frames, %.1f MB", oursSeconds,
              static_cast<long long>(frames), FileMb(ours));
  if (ffmpegSeconds > 0)
    std::printf("  %.2f x ffmpeg (target <= %.1f: %s)\n", oursSeconds / ffmpegSeconds, kTargetRatio,
                Verdict(oursSeconds / ffmpegSeconds <= kTargetRatio));
  else
    std::printf("\n");
  if (!haveFfmpeg)
    std::printf(
        "  ffmpeg slideshow                not installed (bench/setup-video-bench.sh installs it); our "
        "figures alone\n");
  else if (ffmpegSeconds < 0) {
    std::printf("  ffmpeg slideshow                FAILED (see %s/ffmpeg.log)\n", work.c_str());
    keep = true;
  } else
    std::printf("  ffmpeg slideshow (concat, x264) %8.1f s  %.1f MB\n", ffmpegSeconds, FileMb(reference));
  if (floorSeconds < 0)
    std::printf("  encoder alone on ready frames   FAILED\n");
  else {
    std::printf("  encoder alone on ready frames   %8.1f s  %.1f MB  %.2f x our export", floorSeconds,
                FileMb(floor), floorSeconds / oursSeconds);
    if (ffmpegSeconds > 0)
      std::printf(", %.2f x ffmpeg", floorSeconds / ffmpegSeconds);
    std::printf("\n");
  }
  std::printf("  our peak memory                 %8.1f MB (target < %.0f MB: %s)\n", peakMb, kTargetPeakMb,
              Verdict(peakMb < kTargetPeakMb));

  if (!keep)
    fs::remove_all(work, error);
  else
    std::printf("kept %s\n", work.c_str());
  return 0;
}
