/*
 * Decodes a sound held in memory with libavformat, libavcodec and libswresample.
 * DecodeSoundForVideo makes one CSoundDecoding per call: Open sets up the demuxer over a
 * CMemoryReader and the decoder, and must succeed before Decode. Decode then pulls packets,
 * receives frames from the decoder and passes each to Convert, which appends resampled floats to
 * the caller's vector. The library objects live in the CSoundDecoding, whose destructor frees them
 * on success and failure alike.
 */
#include "video/SoundDecoder.h"

#include "video/AvError.h"
#include "video/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr int kReadBufferSize = 64 * 1024;

// The bytes read by the demuxer as if from a file.
struct CMemoryReader {
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_nAt = 0;

  static int Read(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<CMemoryReader*>(opaque);
    // The subtraction cannot wrap: Read advances by no more than what is left, and Seek refuses a
    // position past the end.
    const std::size_t count = std::min(static_cast<std::size_t>(size), self->m_bytes.size() - self->m_nAt);
    // libavformat expects AVERROR_EOF at the end of the data, not a count of 0.
    if (count == 0)
      return AVERROR_EOF;
    std::memcpy(buffer, self->m_bytes.data() + self->m_nAt, count);
    self->m_nAt += count;
    return static_cast<int>(count);
  }

  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<CMemoryReader*>(opaque);
    const auto size = static_cast<std::int64_t>(self->m_bytes.size());
    // AVSEEK_SIZE asks only for the total size, so the position stays where it is.
    if ((whence & AVSEEK_SIZE) != 0)
      return size;
    std::int64_t at = offset;
    // The mask drops flags such as AVSEEK_FORCE that may come along with the origin.
    if ((whence & 3) == SEEK_CUR)
      at += static_cast<std::int64_t>(self->m_nAt);
    else if ((whence & 3) == SEEK_END)
      at += size;
    // A position equal to the size is allowed; the next Read then reports the end.
    if (at < 0 || at > size)
      return AVERROR(EINVAL);
    self->m_nAt = static_cast<std::size_t>(at);
    return at;
  }
};

// What one decoding holds, freed however it ends.
class CSoundDecoding {
public:
  // The I/O context goes after the demuxer that reads through it, since with AVFMT_FLAG_CUSTOM_IO
  // avformat_close_input does not free it. The buffer is freed through m_pIo because libavformat
  // may have replaced the one first given. The calls accept null, so a half-finished Open is
  // cleaned up too.
  ~CSoundDecoding() {
    swr_free(&m_pResample);
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    avcodec_free_context(&m_pCodec);
    avformat_close_input(&m_pFormat);
    if (m_pIo != nullptr) {
      av_freep(&m_pIo->buffer);
      avio_context_free(&m_pIo);
    }
  }

  bool Open(std::span<const std::uint8_t> bytes, std::string& error);
  bool Decode(std::vector<float>& samples, std::string& error, std::size_t maxFloats);

private:
  bool Convert(const AVFrame* frame, std::vector<float>& samples);

  // Its address is given to m_pIo for the callbacks, so this object must stay in place once Open
  // has run.
  CMemoryReader m_reader;
  AVIOContext* m_pIo = nullptr;
  AVFormatContext* m_pFormat = nullptr;
  AVCodecContext* m_pCodec = nullptr;
  AVPacket* m_pPacket = nullptr;
  AVFrame* m_pFrame = nullptr;
  SwrContext* m_pResample = nullptr;
  int m_nStream = -1;
};

bool CSoundDecoding::Open(std::span<const std::uint8_t> bytes, std::string& error) {
  m_reader.m_bytes = bytes;
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kReadBufferSize));
  if (buffer == nullptr)
    return false;
  m_pIo = avio_alloc_context(buffer, kReadBufferSize, 0, &m_reader, &CMemoryReader::Read, nullptr,
                             &CMemoryReader::Seek);
  m_pFormat = avformat_alloc_context();
  if (m_pIo == nullptr || m_pFormat == nullptr) {
    // Without an I/O context the buffer has no other owner; with one, the destructor frees it
    // through m_pIo.
    if (m_pIo == nullptr)
      av_free(buffer);
    error = "out of memory";
    return false;
  }
  m_pFormat->pb = m_pIo;
  m_pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The format is found from the bytes themselves, as no name or format is given. On failure this
  // call frees the context and sets m_pFormat to null, so the destructor does not free it again.
  int result = avformat_open_input(&m_pFormat, nullptr, nullptr, nullptr);
  if (result < 0 || (result = avformat_find_stream_info(m_pFormat, nullptr)) < 0) {
    error = AvErrorText(result);
    return false;
  }
  const AVCodec* codec = nullptr;
  // Asking for the decoder as well makes the search pass over sound streams that have none.
  m_nStream = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (m_nStream < 0 || codec == nullptr) {
    error = "no sound in it";
    return false;
  }
  m_pCodec = avcodec_alloc_context3(codec);
  m_pPacket = av_packet_alloc();
  m_pFrame = av_frame_alloc();
  if (m_pCodec == nullptr || m_pPacket == nullptr || m_pFrame == nullptr) {
    error = "out of memory";
    return false;
  }
  if ((result = avcodec_parameters_to_context(m_pCodec, m_pFormat->streams[m_nStream]->codecpar)) < 0 ||
      (result = avcodec_open2(m_pCodec, codec, nullptr)) < 0) {
    error = AvErrorText(result);
    return false;
  }
  return true;
}

// Appends one frame to samples or, for a null frame, the tail the resampler still holds. The
// resampler is made from the first frame's own layout, format and rate; if no frame ever came,
// there is no tail and the null call succeeds.
bool CSoundDecoding::Convert(const AVFrame* frame, std::vector<float>& samples) {
  if (m_pResample == nullptr) {
    if (frame == nullptr)
      return true;
    AVChannelLayout in{};
    // A frame that gives only a channel count, or a layout that is not valid, gets the default
    // layout for that count, with at least one channel.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0)
      av_channel_layout_default(&in, std::max(frame->ch_layout.nb_channels, 1));
    else
      av_channel_layout_copy(&in, &frame->ch_layout);
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, kVideoChannels);
    const int result =
        swr_alloc_set_opts2(&m_pResample, &stereo, AV_SAMPLE_FMT_FLT, kVideoSampleRate, &in,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    // Read before the uninit, which clears the layout.
    const bool mono = in.nb_channels == 1;
    av_channel_layout_uninit(&in);
    if (result < 0)
      return false;
    // A mono sound plays at full level on both sides, as the movie plays it (the library's own
    // mix would lower it by 3 dB).
    static constexpr double kMonoToStereo[] = {1.0, 1.0};
    // The matrix must be set between allocation and swr_init. With it a mono sample of 0.5 becomes
    // 0.5 on both sides.
    if ((mono && swr_set_matrix(m_pResample, kMonoToStereo, 1) < 0) || swr_init(m_pResample) < 0)
      return false;
  }
  // A frame's samples, and at the end what the resampler still holds.
  const int inCount = frame != nullptr ? frame->nb_samples : 0;
  // This is an upper bound, so the vector is grown to it and cut back afterwards: room for 1200
  // stereo samples of which 1152 are made leaves 2304 new floats.
  const int room = swr_get_out_samples(m_pResample, inCount);
  if (room < 0)
    return false;
  const std::size_t at = samples.size();
  samples.resize(at + static_cast<std::size_t>(room) * kVideoChannels);
  auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + at);
  const int made = swr_convert(
      m_pResample, &out, room,
      frame != nullptr ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inCount);
  if (made < 0) {
    samples.resize(at);
    return false;
  }
  samples.resize(at + static_cast<std::size_t>(made) * kVideoChannels);
  return true;
}

bool CSoundDecoding::Decode(std::vector<float>& samples, std::string& error, std::size_t maxFloats) {
  bool ended = false;
  // The limit is tested between packets, so the last one may run past it; the surplus is cut off
  // after the loop.
  while (!ended && samples.size() < maxFloats) {
    int result = av_read_frame(m_pFormat, m_pPacket);
    const bool input = result >= 0;
    if (input && m_pPacket->stream_index != m_nStream) {
      av_packet_unref(m_pPacket);
      continue;
    }
    // The end of the bytes, or bytes that break off: what was decoded is kept.
    result = avcodec_send_packet(m_pCodec, input ? m_pPacket : nullptr);
    av_packet_unref(m_pPacket);
    // At the end the null packet sends the decoder into draining, and the loop below still
    // collects the frames it held back.
    ended = !input;
    if (result < 0 && result != AVERROR(EAGAIN) && !ended)
      continue; // a damaged packet: the decoder carries on with the next
    // Stops at any negative result, normally AVERROR(EAGAIN) when the decoder wants another
    // packet.
    while ((result = avcodec_receive_frame(m_pCodec, m_pFrame)) >= 0) {
      const bool converted = Convert(m_pFrame, samples);
      av_frame_unref(m_pFrame);
      if (!converted) {
        error = "its samples could not be converted";
        return false;
      }
    }
  }
  if (!Convert(nullptr, samples)) {
    error = "its samples could not be converted";
    return false;
  }
  if (samples.size() > maxFloats)
    samples.resize(maxFloats);
  if (samples.empty()) {
    error = "no sound in it";
    return false;
  }
  return true;
}

} // namespace

bool DecodeSoundForVideo(std::span<const std::uint8_t> bytes, std::vector<float>& samples, std::string& error,
                         std::int64_t maxFrames) {
  // Turns samples per channel into floats without overflow: 48000 becomes 96000, a negative limit
  // becomes 0, and the default INT64_MAX becomes SIZE_MAX, in effect no limit.
  const std::size_t maxFloats =
      maxFrames >= static_cast<std::int64_t>(SIZE_MAX / kVideoChannels)
          ? SIZE_MAX
          : static_cast<std::size_t>(std::max<std::int64_t>(maxFrames, 0)) * kVideoChannels;
  QuietAvLogs();
  samples.clear();
  std::string reason;
  CSoundDecoding decoding;
  // Decode may fail after adding samples, so they are cleared and the caller gets no partial sound
  // along with an error.
  if (!decoding.Open(bytes, reason) || !decoding.Decode(samples, reason, maxFloats)) {
    samples.clear();
    error = "The sound could not be decoded: " + reason + ".";
    return false;
  }
  return true;
}
