/*
 * Reads finished video files back so that tests can compare them with what was encoded. Stream
 * facts, sound samples and a single pixel come through FFmpeg, each function opening the file
 * afresh with OpenInput and closing it when its Input goes out of scope. These functions return
 * false with a text in error when they fail. The order of the boxes in an MP4 file is read from
 * the raw bytes instead, without FFmpeg.
 */
#include "VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <fstream>
#include <memory>

namespace {

// Closing also frees the streams, so pointers to a stream or its codecpar are valid only as long
// as the Input lives. The call nulls just the local copy of the pointer.
struct CInputCloser {
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using Input = std::unique_ptr<AVFormatContext, CInputCloser>;

// FFmpeg writes a generic message for codes it does not know, so the result is never empty.
std::string Text(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// A failed avformat_open_input frees its context itself. Once it succeeds, input takes ownership
// before the streams are probed, so a failure there still closes the file.
bool OpenInput(const std::string& path, Input& input, std::string& error) {
  AVFormatContext* format = nullptr;
  int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
  if (result < 0) {
    error = Text(result);
    return false;
  }
  input.reset(format);
  if ((result = avformat_find_stream_info(format, nullptr)) < 0) {
    error = Text(result);
    return false;
  }
  return true;
}

} // namespace

// Reads the whole file once but decodes no pictures for the count. If the file does not open,
// facts keeps what the caller had in it.
bool ReadVideoFacts(const std::string& path, CVideoFacts& facts, std::string& error) {
  Input input;
  if (!OpenInput(path, input, error))
    return false;
  // Clears an earlier result, since the picture count below only adds up and the sound fields are
  // filled only if there is sound.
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
  // These are the numeric codes of the colour tags, where 1 stands for BT.709 in all three.
  facts.m_nPrimaries = par->color_primaries;
  facts.m_nTransfer = par->color_trc;
  facts.m_nMatrix = par->color_space;
  const char* profile = avcodec_profile_name(par->codec_id, par->profile);
  facts.m_strProfile = profile != nullptr ? profile : "";
  // The duration is in microseconds, so 2000000 becomes 2.0 s. An unknown duration is negative and
  // becomes 0.
  facts.m_dSeconds = input->duration > 0 ? static_cast<double>(input->duration) / AV_TIME_BASE : 0;
  const int sound = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (sound >= 0) {
    const AVCodecParameters* audio = input->streams[sound]->codecpar;
    facts.m_bSound = true;
    facts.m_strSoundCodec = avcodec_get_name(audio->codec_id);
    facts.m_nSampleRate = audio->sample_rate;
    facts.m_nChannels = audio->ch_layout.nb_channels;
  }
  // Pictures are counted as packets of the video stream. This runs the input to its end, so
  // anything else that reads packets would have to come before it.
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(input.get(), packet) >= 0) {
    if (packet->stream_index == video)
      ++facts.m_nFrames;
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return true;
}

// Appends interleaved stereo to samples without clearing it first, at the rate of the stream, with
// no resampling.
bool DecodeVideoSound(const std::string& path, std::vector<float>& samples, std::string& error) {
  Input input;
  if (!OpenInput(path, input, error))
    return false;
  const AVCodec* codec = nullptr;
  const int sound = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (sound < 0) {
    error = "no sound stream";
    return false;
  }
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, input->streams[sound]->codecpar);
  // Gives the decoder the unit of the packets' timestamps, which it uses when it drops padding
  // samples and adjusts the time of what remains.
  context->pkt_timebase = input->streams[sound]->time_base;
  if (avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    error = "the sound decoder does not open";
    return false;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool ok = true;
  // Takes every frame the decoder has ready; a negative result means that it wants more input or
  // is finished. A frame of the wrong format clears ok, which also ends the reading loop below.
  auto take = [&] {
    while (avcodec_receive_frame(context, frame) >= 0) {
      const bool planar = frame->format == AV_SAMPLE_FMT_FLTP;
      if (frame->ch_layout.nb_channels != 2 || (!planar && frame->format != AV_SAMPLE_FMT_FLT)) {
        error = "the sound is not float stereo";
        ok = false;
      }
      // Planar frames keep one array per channel, interleaved ones a single array. The right
      // sample of i = 5 is element 5 of the second array, or element 11 of the only one.
      for (int i = 0; ok && i < frame->nb_samples; ++i)
        for (int c = 0; c < 2; ++c)
          samples.push_back(planar ? reinterpret_cast<const float*>(frame->extended_data[c])[i]
                                   : reinterpret_cast<const float*>(frame->extended_data[0])[2 * i + c]);
      av_frame_unref(frame);
    }
  };
  while (ok && av_read_frame(input.get(), packet) >= 0) {
    if (packet->stream_index == sound && avcodec_send_packet(context, packet) >= 0)
      take();
    av_packet_unref(packet);
  }
  // A null packet announces the end of the input, so that the decoder gives out the frames it
  // still holds back.
  avcodec_send_packet(context, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  return ok;
}

// A picture that is not yuv420p leaves yuv untouched, and the return value then depends on m_nY,
// so the caller must pass it in negative.
bool DecodeMiddleOfFirstPicture(const std::string& path, CYuv& yuv, std::string& error) {
  Input input;
  if (!OpenInput(path, input, error))
    return false;
  const AVCodec* codec = nullptr;
  const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (video < 0) {
    error = "no video stream";
    return false;
  }
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, input->streams[video]->codecpar);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool got = false;
  if (avcodec_open2(context, codec, nullptr) >= 0) {
    bool ended = false;
    // Sends one packet per pass and then asks for a picture. At the end of the file a null packet
    // flushes the decoder and one last request follows, without which a file of a single picture
    // could yield nothing.
    while (!got && !ended) {
      ended = av_read_frame(input.get(), packet) < 0;
      if (ended || packet->stream_index == video)
        avcodec_send_packet(context, ended ? nullptr : packet);
      av_packet_unref(packet);
      got = avcodec_receive_frame(context, frame) >= 0;
    }
  }
  if (got && frame->format == AV_PIX_FMT_YUV420P) {
    const int x = frame->width / 2;
    const int y = frame->height / 2;
    // Rows are linesize bytes apart, which may be more than the width. The colour planes have half
    // the width and height, so in a 64x64 picture the luma is taken at 32,32 and the chroma at
    // 16,16.
    yuv.m_nY = frame->data[0][y * frame->linesize[0] + x];
    yuv.m_nCb = frame->data[1][y / 2 * frame->linesize[1] + x / 2];
    yuv.m_nCr = frame->data[2][y / 2 * frame->linesize[2] + x / 2];
  } else {
    error = got ? "the picture is not yuv420p" : "no picture decoded";
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  return got && yuv.m_nY >= 0;
}

// Each box starts with a four-byte size, highest byte first, and a four-byte name. The size
// includes this header, so adding it to the position leads to the next box, and the walk ends
// where no full header can be read.
std::vector<std::string> TopLevelBoxes(const std::string& path) {
  std::vector<std::string> names;
  std::ifstream in(path, std::ios::binary);
  unsigned char header[16];
  std::uint64_t at = 0;
  while (in.seekg(static_cast<std::streamoff>(at)) && in.read(reinterpret_cast<char*>(header), 8)) {
    std::uint64_t size = (std::uint64_t{header[0]} << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
    names.emplace_back(reinterpret_cast<const char*>(header + 4), 4);
    // A size of 1 means that the real one follows the name as eight bytes, as a box over 4 GB
    // needs.
    if (size == 1 && in.read(reinterpret_cast<char*>(header + 8), 8)) {
      size = 0;
      for (int i = 8; i < 16; ++i)
        size = (size << 8) | header[i];
    }
    // A size of 0 means that the box runs to the end of the file, so nothing follows it. Other
    // values below 8 cannot even cover the header. Stopping here also keeps the loop from standing
    // still, and the box's name is already in the list.
    if (size < 8)
      break;
    at += size;
  }
  return names;
}
