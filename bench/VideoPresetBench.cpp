// The video qualities side by side: the same ten seconds of an album (two photos slowly zoomed,
// a cross-fade between them) at 1280x720, 30 frames a second, encoded at each quality into MP4
// and WebM. Prints each file's size, the processor and wall time of encoding it and its PSNR
// against the pictures given (RGB, after the round trip through 4:2:0), the figures the
// qualities' settings were chosen from.
#include "video/VideoEncoder.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr int kFrames = 10 * kFps;
const char* const kPhotos[] = {"/usr/share/backgrounds/mate/nature/Garden.jpg",
                               "/usr/share/backgrounds/mate/nature/Dune.jpg"};

// User and system time of the whole process, summed over its threads, so an encoder working on
// several threads can show more processor seconds than wall seconds.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Draws all 300 pictures up front and keeps them in memory, about 1.1 GB at four bytes a pixel, so
// that drawing stays out of the encoding times and each encoding gets identical input.
std::vector<QImage> AlbumPictures(const QImage& first, const QImage& second) {
  std::vector<QImage> pictures;
  for (int i = 0; i < kFrames; ++i) {
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double t = i / static_cast<double>(kFps);
    // Scales about the centre: at 1.1 the photo fills 1408x792 from (-64, -36), and what overhangs
    // is clipped. The photo is stretched to 16:9 whatever its own proportions.
    auto draw = [&](const QImage& photo, double scale, double opacity) {
      painter.setOpacity(opacity);
      const double w = kWidth * scale;
      const double h = kHeight * scale;
      painter.drawImage(QRectF((kWidth - w) / 2, (kHeight - h) / 2, w, h), photo);
    };
    draw(first, 1.0 + 0.02 * t, 1.0);
    // The second photo starts its own zoom at 4.5 s and covers the first by its opacity: frame 150
    // (5.0 s) mixes them half and half, and from frame 165 (5.5 s) only the second shows.
    if (t > 4.5)
      draw(second, 1.0 + 0.02 * (t - 4.5), std::min(1.0, t - 4.5));
    // The painter must let go of the picture before it is moved into the list.
    painter.end();
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

// The PSNR of the video's pictures against the ones given, over every other line; -1 when it
// cannot be read.
double Psnr(const std::string& path, const std::vector<QImage>& pictures) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
    return -1;
  avformat_find_stream_info(format, nullptr);
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
  avcodec_open2(context, codec, nullptr);
  SwsContext* scale = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_BGRA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
  // The source is read as BT.709 in limited range (0) and written as full-range RGB (1), with
  // contrast and saturation at 1.0 in 16.16 fixed point. With other coefficients the colour shift
  // would count as coding error.
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(scale, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  QImage decoded(kWidth, kHeight, QImage::Format_ARGB32);
  std::size_t index = 0;
  double squares = 0;
  double count = 0;
  // One packet may give no picture or several, so this drains the decoder each time. Pictures come
  // out in display order, which lets index pair the nth decoded with the nth given.
  auto take = [&] {
    while (avcodec_receive_frame(context, frame) >= 0 && index < pictures.size()) {
      std::uint8_t* planes[1] = {decoded.bits()};
      const int strides[1] = {static_cast<int>(decoded.bytesPerLine())};
      sws_scale(scale, frame->data, frame->linesize, 0, kHeight, planes, strides);
      const QImage& given = pictures[index++];
      for (int y = 0; y < kHeight; y += 2) {
        const std::uint8_t* a = given.constScanLine(y);
        const std::uint8_t* b = decoded.constScanLine(y);
        // Skips the fourth byte, alpha. The given pictures are premultiplied but opaque, being
        // drawn over black, so their colour bytes compare directly with the decoded ones.
        for (int x = 0; x < kWidth * 4; ++x)
          if (x % 4 != 3) {
            const double d = static_cast<double>(a[x]) - b[x];
            squares += d * d;
            count += 1;
          }
      }
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0)
      take();
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input has ended; without it the pictures it still
  // holds back would be missing from the figure.
  avcodec_send_packet(context, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  sws_freeContext(scale);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  // The mean squared error against the peak of 255: a mean of 6.5025 gives 10 * log10(10000) = 40
  // dB.
  return count > 0 ? 10 * std::log10(255.0 * 255.0 / (squares / count)) : -1;
}

} // namespace

int main() {
  const QImage first(kPhotos[0]);
  const QImage second(kPhotos[1]);
  if (first.isNull() || second.isNull()) {
    std::fprintf(stderr, "the photos %s and %s are missing (scripts/setup.sh installs them)\n", kPhotos[0],
                 kPhotos[1]);
    return 1;
  }
  const std::vector<QImage> pictures = AlbumPictures(first, second);
  const std::string folder = std::filesystem::temp_directory_path() / "slidewright-video-bench";
  std::filesystem::create_directories(folder);
  const struct {
    const char* name;
    EVideoQuality quality;
  } qualities[] = {
      {"draft", EVideoQuality::kDraft}, {"normal", EVideoQuality::kNormal}, {"high", EVideoQuality::kHigh}};
  for (const char* extension : {".mp4", ".webm"})
    for (const auto& q : qualities) {
      const std::string path = folder + "/" + q.name + extension;
      CVideoOptions options;
      options.m_nWidth = kWidth;
      options.m_nHeight = kHeight;
      options.m_nFrameRate = kFps;
      options.m_eQuality = q.quality;
      CVideoEncoder encoder;
      // Both clocks start before Open, so setting up the encoder counts as well as the frames.
      const double processor = ProcessorSeconds();
      const auto start = std::chrono::steady_clock::now();
      bool ok = encoder.Open(path, options);
      for (std::size_t i = 0; ok && i < pictures.size(); ++i)
        ok = encoder.AddFrame(pictures[i]);
      // Finish runs only when every frame was accepted, and before the wall clock is read, so the
      // work it does is timed too.
      if (!ok || !encoder.Finish()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), encoder.GetError().c_str());
        return 1;
      }
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // The settings are looked up again only to label the row; the encoder was given just the
      // quality and the path.
      const EVideoContainer container = VideoContainerOf(path);
      const CVideoCodecSettings settings = VideoCodecSettings(container, q.quality);
      const std::string speed = container == EVideoContainer::kWebm
                                    ? "cpu-used " + std::to_string(settings.m_nCpuUsed)
                                    : std::string("preset ") + settings.m_pszPreset;
      std::printf("%-5s %-6s crf %d, %-15s: %6ju KB, processor %5.1f s, wall %5.1f s, PSNR %.2f dB\n",
                  extension + 1, q.name, settings.m_nCrf, speed.c_str(),
                  static_cast<std::uintmax_t>(std::filesystem::file_size(path) / 1024),
                  ProcessorSeconds() - processor, wall, Psnr(path, pictures));
    }
  std::filesystem::remove_all(folder);
  return 0;
}
