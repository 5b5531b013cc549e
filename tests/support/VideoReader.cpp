/*
 * Reads a video file back through libavformat and libavcodec so that tests can check what it
 * holds. OpenInput opens the container for both ReadVideoFacts, which answers from stream
 * parameters and packets without decoding, and CStreamDecoding, which adds a decoder for one
 * stream. The two decoding functions call Open first and then ForEachFrame, and their callbacks
 * collect the data and end the run early by returning false. TopLevelBoxes needs no library and
 * walks the raw bytes of the file.
 */
#include "VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <fstream>
#include <functional>
#include <memory>

namespace {

struct CInputCloser {
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using Input = std::unique_ptr<AVFormatContext, CInputCloser>;

std::string Text(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

bool OpenInput(const std::string& path, Input& input, std::string& error) {
  AVFormatContext* format = nullptr;
  int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
  if (result < 0) {
    error = Text(result);
    return false;
  }
  // Ownership passes to input before the streams are probed, so a failure below still closes the
  // file when the caller's Input goes.
  input.reset(format);
  if ((result = avformat_find_stream_info(format, nullptr)) < 0) {
    error = Text(result);
    return false;
  }
  return true;
}

// One stream of a file decoded picture by picture or piece of sound by piece.
class CStreamDecoding {
public:
  CStreamDecoding() = default;
  CStreamDecoding(const CStreamDecoding&) = delete;
  CStreamDecoding& operator=(const CStreamDecoding&) = delete;
  ~CStreamDecoding() { avcodec_free_context(&m_pContext); }

  bool Open(const std::string& path, AVMediaType type, std::string& error) {
    if (!OpenInput(path, m_input, error))
      return false;
    const AVCodec* codec = nullptr;
    // Asking for the codec too makes the search pass over streams that have no decoder, so a
    // negative result covers a missing stream and a missing decoder alike.
    m_nStream = av_find_best_stream(m_input.get(), type, -1, -1, &codec, 0);
    if (m_nStream < 0) {
      error = "no such stream";
      return false;
    }
    const AVStream* stream = m_input->streams[m_nStream];
    m_pContext = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(m_pContext, stream->codecpar);
    m_pContext->pkt_timebase = stream->time_base;
    if (avcodec_open2(m_pContext, codec, nullptr) < 0) {
      error = "the decoder does not open";
      return false;
    }
    return true;
  }

  // Hands each decoded frame to take until it returns false or the stream ends.
  void ForEachFrame(const std::function<bool(const AVFrame&)>& take) {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool more = true;
    bool ended = false;
    while (more && !ended) {
      // A read error counts as the end. The null packet sent then puts the decoder into draining,
      // which brings out frames it still holds back; without it the last ones would be lost.
      ended = av_read_frame(m_input.get(), packet) < 0;
      if (ended || packet->stream_index == m_nStream)
        avcodec_send_packet(m_pContext, ended ? nullptr : packet);
      av_packet_unref(packet);
      // One packet can yield no frame or several, so frames are fetched until the decoder reports
      // an error, which includes its wanting more input. Each frame is released after take
      // returns, so take must copy what it keeps.
      while (more && avcodec_receive_frame(m_pContext, frame) >= 0) {
        more = take(*frame);
        av_frame_unref(frame);
      }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

private:
  Input m_input;
  AVCodecContext* m_pContext = nullptr;
  int m_nStream = -1;
};

} // namespace

bool ReadVideoFacts(const std::string& path, CVideoFacts& facts, std::string& error) {
  Input input;
  if (!OpenInput(path, input, error))
    return false;
  // Cleared only once the file is open: a failed open leaves facts as they were, a file without
  // video leaves the defaults.
  facts = {};
  const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0) {
    error = "no video stream";
    return false;
  }
  const AVStream* stream = input->streams[video];
  const AVCodecParameters* par = stream->codecpar;
  facts.m_strVideoCodec = avcodec_get_name(par->codec_id);
  const char* pixels = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format));
  facts.m_strPixelFormat = pixels != nullptr ? pixels : "";
  facts.m_nWidth = par->width;
  facts.m_nHeight = par->height;
  facts.m_dFrameRate = av_q2d(stream->r_frame_rate);
  facts.m_nPrimaries = par->color_primaries;
  facts.m_nTransfer = par->color_trc;
  facts.m_nMatrix = par->color_space;
  const char* profile = avcodec_profile_name(par->codec_id, par->profile);
  facts.m_strProfile = profile != nullptr ? profile : "";
  facts.m_dSeconds = input->duration > 0 ? static_cast<double>(input->duration) / AV_TIME_BASE : 0;
  const int sound = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (sound >= 0) {
    const AVCodecParameters* audio = input->streams[sound]->codecpar;
    facts.m_bSound = true;
    facts.m_strSoundCodec = avcodec_get_name(audio->codec_id);
    facts.m_nSampleRate = audio->sample_rate;
    facts.m_nChannels = audio->ch_layout.nb_channels;
  }
  AVPacket* packet = av_packet_alloc();
  // Pictures are counted as packets of the video stream. Packets that probing read ahead are
  // buffered by the library and come out here too.
  while (av_read_frame(input.get(), packet) >= 0) {
    if (packet->stream_index == video)
      ++facts.m_nFrames;
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return true;
}

bool DecodeVideoSound(const std::string& path, std::vector<float>& samples, std::string& error) {
  CStreamDecoding decoding;
  if (!decoding.Open(path, AVMEDIA_TYPE_AUDIO, error))
    return false;
  bool ok = true;
  decoding.ForEachFrame([&](const AVFrame& frame) {
    const bool planar = frame.format == AV_SAMPLE_FMT_FLTP;
    if (frame.ch_layout.nb_channels != 2 || (!planar && frame.format != AV_SAMPLE_FMT_FLT)) {
      error = "the sound is not float stereo";
      return ok = false;
    }
    // Planar sound has one array per channel, packed sound alternates the channels in the first
    // array: sample 3 of the second channel is [1][3] or [0][7].
    for (int i = 0; i < frame.nb_samples; ++i)
      for (int c = 0; c < 2; ++c)
        samples.push_back(planar ? reinterpret_cast<const float*>(frame.extended_data[c])[i]
                                 : reinterpret_cast<const float*>(frame.extended_data[0])[2 * i + c]);
    return true;
  });
  return ok;
}

bool DecodeMiddleOfFirstPicture(const std::string& path, CYuv& yuv, std::string& error) {
  CStreamDecoding decoding;
  if (!decoding.Open(path, AVMEDIA_TYPE_VIDEO, error))
    return false;
  error = "no picture decoded";
  decoding.ForEachFrame([&](const AVFrame& frame) {
    if (frame.format != AV_PIX_FMT_YUV420P) {
      error = "the picture is not yuv420p";
      return false;
    }
    // linesize is the stored row length, which padding can make larger than the width. Chroma is
    // halved both ways: a 320 by 240 picture is read at column 160, row 120 for Y and at column
    // 80, row 60 for Cb and Cr.
    const int x = frame.width / 2;
    const int y = frame.height / 2;
    yuv.m_nY = frame.data[0][y * frame.linesize[0] + x];
    yuv.m_nCb = frame.data[1][y / 2 * frame.linesize[1] + x / 2];
    yuv.m_nCr = frame.data[2][y / 2 * frame.linesize[2] + x / 2];
    return false;
  });
  // yuv must arrive with its default of -1; a stored byte is 0 to 255, so m_nY tells whether a
  // picture was taken.
  return yuv.m_nY >= 0;
}

std::vector<std::string> TopLevelBoxes(const std::string& path) {
  std::vector<std::string> names;
  std::ifstream in(path, std::ios::binary);
  unsigned char header[16];
  std::uint64_t at = 0;
  while (in.seekg(static_cast<std::streamoff>(at)) && in.read(reinterpret_cast<char*>(header), 8)) {
    std::uint64_t size = (std::uint64_t{header[0]} << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
    names.emplace_back(reinterpret_cast<const char*>(header + 4), 4);
    // Size 1 means that the real size follows the name as 64 bits.
    if (size == 1 && in.read(reinterpret_cast<char*>(header + 8), 8)) {
      size = 0;
      for (int i = 8; i < 16; ++i)
        size = (size << 8) | header[i];
    }
    // Size 0, a box that runs to the end of the file, ends the walk after its name is recorded. So
    // do sizes smaller than the header, which could never lead to a next box.
    if (size < 8)
      break;
    at += size;
  }
  return names;
}
