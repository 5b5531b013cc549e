/*
 * Encodes a run of pictures, and stereo sound if wanted, into a video file. Open sets up the
 * output and the encoders; then pictures and sound are added in turns, and Finish empties the
 * encoders and completes the output. Pictures pass from AddPixels through SendPicture to Drain,
 * which writes the packets, while sound waits in m_pendingSound until EncodeSoundUpTo sends it the
 * same way. The picture count m_nFrames is the clock that both follow. Errors during this go
 * through Fail, which closes everything, so nothing more can be added until the next Open.
 */
#include "video/VideoEncoder.h"

#include "video/AvError.h"
#include "video/VideoOutput.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <utility>

namespace {

// A key picture every few seconds: a player seeks to one, and fewer of them keep the file small.
constexpr int kKeyPictureSeconds = 4;
// How far the sound runs ahead of the pictures before it waits for them, in seconds: enough to
// keep the encoder busy, little enough that the file's interleaving stays short.
constexpr int kSoundLeadSeconds = 1;
constexpr std::int64_t kSoundBitRateAac = 160000;
constexpr std::int64_t kSoundBitRateOpus = 128000;

// The codec's first sample format of the ones given, else none.
AVSampleFormat SupportedSampleFormat(const AVCodec& codec, std::initializer_list<AVSampleFormat> wanted) {
  // The order of wanted decides, not the codec's: for FLT then FLTP, a codec that lists FLTP
  // before FLT still gives FLT.
  for (AVSampleFormat format : wanted)
    for (const AVSampleFormat* at = codec.sample_fmts; at != nullptr && *at != AV_SAMPLE_FMT_NONE; ++at)
      if (*at == format)
        return format;
  return AV_SAMPLE_FMT_NONE;
}

} // namespace

CVideoEncoder::CVideoEncoder() = default;

CVideoEncoder::~CVideoEncoder() {
  Close();
}

// The first message is kept until Open or Cancel replaces it. Close frees the encoders, frames and
// output, so a method that gets false from here, also by way of Drain or SendPicture, must return
// without touching them.
bool CVideoEncoder::Fail(std::string message) {
  if (m_strError.empty())
    m_strError = std::move(message);
  Close();
  return false;
}

// After a failure the stored message stays, so later calls still report the real cause and not
// this general one.
bool CVideoEncoder::IsWriting() {
  if (m_bOpen)
    return true;
  if (m_strError.empty())
    m_strError = "No video is being written.";
  return false;
}

bool CVideoEncoder::Open(const std::string& path, const CVideoOptions& options) {
  QuietAvLogs();
  // A video still being written is discarded here. The message is cleared as well, because Fail
  // would otherwise keep the old one.
  Close();
  m_strError.clear();
  m_options = options;
  m_nFrames = 0;
  m_nSoundSamples = 0;
  m_pendingSound.clear();
  m_nPendingStart = 0;
  std::string error;
  if (!CheckVideoOptions(path, options, error))
    return Fail(error);
  const EVideoContainer container = VideoContainerOf(path);
  m_pOutput = std::make_unique<CVideoOutput>();
  if (!m_pOutput->Open(path, container, error))
    return Fail(error);
  m_pPacket = av_packet_alloc();
  if (m_pPacket == nullptr)
    return Fail("The video could not be started: out of memory.");
  // Both report through Fail themselves. They add their streams to the output, which has to happen
  // before it is started.
  if (!OpenVideo(container) || (options.m_bSound && !OpenSound(container)))
    return false;
  if (!m_pOutput->Start(error))
    return Fail(error);
  // Set last, so pictures and sound are refused until the encoders and the output are all running.
  m_bOpen = true;
  return true;
}

bool CVideoEncoder::OpenVideo(EVideoContainer container) {
  const bool webm = container == EVideoContainer::kWebm;
  const char* name = webm ? "libvpx-vp9" : "libx264";
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (codec == nullptr)
    return Fail(std::string("The video encoder ") + name + " is not installed.");
  m_pVideo = avcodec_alloc_context3(codec);
  m_pPicture = av_frame_alloc();
  if (m_pVideo == nullptr || m_pPicture == nullptr)
    return Fail("The video could not be started: out of memory.");
  const int fps = m_options.m_nFrameRate;
  m_pVideo->width = m_options.m_nWidth;
  m_pVideo->height = m_options.m_nHeight;
  m_pVideo->sample_aspect_ratio = {1, 1};
  // One tick is one picture, so a pts is a picture number: at 25 pictures a second, pts 50 is
  // shown at 2 seconds.
  m_pVideo->time_base = {1, fps};
  m_pVideo->framerate = {fps, 1};
  // At 25 pictures a second, a key picture comes at least every 100 pictures.
  m_pVideo->gop_size = fps * kKeyPictureSeconds;
  m_pVideo->pix_fmt = AV_PIX_FMT_YUV420P;
  m_pVideo->color_primaries = AVCOL_PRI_BT709;
  m_pVideo->color_trc = AVCOL_TRC_BT709;
  m_pVideo->colorspace = AVCOL_SPC_BT709;
  m_pVideo->color_range = AVCOL_RANGE_MPEG;
  m_pVideo->thread_count = 0; // as many as the machine has
  // Must be set before avcodec_open2. It makes the encoder put its headers in the codec context's
  // extradata, for containers that store them once for the whole stream.
  if (m_pOutput->WantsGlobalHeader())
    m_pVideo->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  const CVideoCodecSettings settings = VideoCodecSettings(container, m_options.m_eQuality);
  AVDictionary* options = nullptr;
  av_dict_set_int(&options, "crf", settings.m_nCrf, 0);
  if (webm) {
    m_pVideo->bit_rate = 0; // constant quality
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set_int(&options, "cpu-used", settings.m_nCpuUsed, 0);
    av_dict_set_int(&options, "row-mt", 1, 0);
  } else {
    av_dict_set(&options, "preset", settings.m_pszPreset, 0);
    av_dict_set(&options, "profile", "high", 0);
  }
  const int result = avcodec_open2(m_pVideo, codec, &options);
  // A setting the encoder did not take is left in the dictionary: the video would not be made
  // as its quality says.
  const AVDictionaryEntry* ignored = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
  // Copied into a string because av_dict_free releases the key. The two checks come after the
  // free, so neither return leaks the dictionary.
  const std::string ignoredName = ignored != nullptr ? ignored->key : "";
  av_dict_free(&options);
  if (result < 0)
    return Fail(std::string("The video encoder ") + name + " could not be started: " + AvErrorText(result) +
                ".");
  if (!ignoredName.empty())
    return Fail(std::string("The video encoder ") + name + " does not take the setting " + ignoredName + ".");

  m_pPicture->format = m_pVideo->pix_fmt;
  m_pPicture->width = m_pVideo->width;
  m_pPicture->height = m_pVideo->height;
  if (av_frame_get_buffer(m_pPicture, 0) < 0)
    return Fail("The video could not be started: out of memory.");
  std::string error;
  m_pVideoStream = m_pOutput->AddStream(*m_pVideo, error);
  if (m_pVideoStream == nullptr)
    return Fail(error);
  m_pVideoStream->avg_frame_rate = {fps, 1};
  return true;
}

bool CVideoEncoder::OpenSound(EVideoContainer container) {
  const char* name = container == EVideoContainer::kWebm ? "libopus" : "aac";
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (codec == nullptr)
    return Fail(std::string("The sound encoder ") + name + " is not installed.");
  const AVSampleFormat format = SupportedSampleFormat(*codec, {AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_FLTP});
  m_pSound = avcodec_alloc_context3(codec);
  m_pSoundFrame = av_frame_alloc();
  if (m_pSound == nullptr || m_pSoundFrame == nullptr || format == AV_SAMPLE_FMT_NONE)
    return Fail(std::string("The sound encoder ") + name + " could not be started.");
  m_pSound->sample_fmt = format;
  m_pSound->sample_rate = kVideoSampleRate;
  av_channel_layout_default(&m_pSound->ch_layout, kVideoChannels);
  m_pSound->bit_rate = container == EVideoContainer::kWebm ? kSoundBitRateOpus : kSoundBitRateAac;
  m_pSound->time_base = {1, kVideoSampleRate};
  if (m_pOutput->WantsGlobalHeader())
    m_pSound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result = avcodec_open2(m_pSound, codec, nullptr);
  if (result < 0)
    return Fail(std::string("The sound encoder ") + name + " could not be started: " + AvErrorText(result) +
                ".");

  AVChannelLayout stereo{};
  av_channel_layout_default(&stereo, kVideoChannels);
  // Layout and rate are the same on both sides, so only the sample format changes, from
  // interleaved floats to what the encoder takes. EncodeSoundUpTo relies on getting out as many
  // samples as it puts in.
  result = swr_alloc_set_opts2(&m_pResample, &stereo, format, kVideoSampleRate, &stereo, AV_SAMPLE_FMT_FLT,
                               kVideoSampleRate, 0, nullptr);
  if (result < 0 || (result = swr_init(m_pResample)) < 0)
    return Fail("The sound could not be prepared: " + AvErrorText(result) + ".");

  m_pSoundFrame->format = format;
  m_pSoundFrame->sample_rate = kVideoSampleRate;
  // A frame_size of 0 means the encoder takes frames of any length; 1024 is then used, and
  // EncodeSoundUpTo reads it back from this frame.
  m_pSoundFrame->nb_samples = m_pSound->frame_size > 0 ? m_pSound->frame_size : 1024;
  av_channel_layout_copy(&m_pSoundFrame->ch_layout, &stereo);
  if (av_frame_get_buffer(m_pSoundFrame, 0) < 0)
    return Fail("The sound could not be prepared: out of memory.");
  std::string error;
  m_pSoundStream = m_pOutput->AddStream(*m_pSound, error);
  return m_pSoundStream != nullptr || Fail(error);
}

bool CVideoEncoder::AddFrame(const QImage& image) {
  if (!IsWriting())
    return false;
  // The scaler, the picture buffer and the encoder are all made for one size, so a picture of
  // another size cannot be taken.
  if (image.width() != m_options.m_nWidth || image.height() != m_options.m_nHeight)
    return Fail("A picture of " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
                " was given for a video of " + std::to_string(m_options.m_nWidth) + "x" +
                std::to_string(m_options.m_nHeight) + ".");
  // Premultiplied pixels with their alpha left out are the picture drawn over black.
  if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32)
    return AddPixels(image.constBits(), static_cast<int>(image.bytesPerLine()), AV_PIX_FMT_BGRA);
  // Other formats are brought to the same 32-bit words, which lie in memory as B, G, R, A on a
  // little-endian machine. The converted image must live until AddPixels returns, since the pixel
  // pointer leads into it.
  const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return AddPixels(converted.constBits(), static_cast<int>(converted.bytesPerLine()), AV_PIX_FMT_BGRA);
}

bool CVideoEncoder::AddFrame(const std::uint8_t* rgba, int stride) {
  if (!IsWriting())
    return false;
  // The stride is in bytes: a width of 640 needs at least 2560, and more is allowed for padded
  // rows.
  if (rgba == nullptr || stride < m_options.m_nWidth * 4)
    return Fail("A picture was given without its pixels.");
  return AddPixels(rgba, stride, AV_PIX_FMT_RGBA);
}

bool CVideoEncoder::AddPixels(const std::uint8_t* pixels, int stride, int pixelFormat) {
  const int w = m_options.m_nWidth;
  const int h = m_options.m_nHeight;
  // The scaler is kept between pictures and made again only when the byte order changes, as when a
  // caller goes from QImage to raw RGBA.
  if (m_pScale == nullptr || m_nScaleFormat != pixelFormat) {
    sws_freeContext(m_pScale);
    m_pScale = sws_getContext(w, h, static_cast<AVPixelFormat>(pixelFormat), w, h, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m_pScale == nullptr)
      return Fail("The pictures could not be converted for the video.");
    m_nScaleFormat = pixelFormat;
    // Full-range RGB to studio-range BT.709, as the file's colour tags say.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 and 0 after the tables mean full range in and limited range out. Brightness 0 with
    // contrast and saturation at 1 << 16, which is 1.0 in 16.16, leaves the picture otherwise
    // unchanged.
    sws_setColorspaceDetails(m_pScale, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  }
  // The encoder may still hold the last picture; writing into it would change that one.
  if (av_frame_make_writable(m_pPicture) < 0)
    return Fail("The pictures could not be converted for the video: out of memory.");
  const std::uint8_t* source[1] = {pixels};
  const int strides[1] = {stride};
  // Both sides have the same size, so only the colours are converted, with the chroma planes
  // halved in width and height for 4:2:0.
  sws_scale(m_pScale, source, strides, 0, h, m_pPicture->data, m_pPicture->linesize);
  return SendPicture();
}

// Sends m_pPicture again as it stands, without another conversion. Before the first picture its
// buffer has not been filled, hence the refusal.
bool CVideoEncoder::RepeatFrame() {
  if (!IsWriting())
    return false;
  if (m_nFrames == 0)
    return Fail("A picture cannot be repeated before the first one.");
  return SendPicture();
}

bool CVideoEncoder::SendPicture() {
  // Set at each sending, so a repeated picture gets its own, later time.
  m_pPicture->pts = m_nFrames;
  if (!Drain(m_pVideo, m_pVideoStream, m_pPicture))
    return false;
  // Counted only once the encoder has taken the picture, so the sound limit below includes it.
  ++m_nFrames;
  if (m_pSound == nullptr)
    return true;
  // After 50 pictures at 25 a second this is two seconds of samples, so sound may be encoded up to
  // three. It is worked out from the total each time, so rounding does not add up over a long
  // video.
  const std::int64_t shown = m_nFrames * kVideoSampleRate / m_options.m_nFrameRate;
  return EncodeSoundUpTo(shown + kSoundLeadSeconds * kVideoSampleRate, false);
}

bool CVideoEncoder::AddSound(std::span<const float> interleaved) {
  if (!IsWriting())
    return false;
  if (m_pSound == nullptr)
    return Fail("Sound was given for a video made without sound.");
  if (interleaved.size() % kVideoChannels != 0)
    return Fail("The sound was given as a part of a stereo sample.");
  // Taken in whole, but encoded only up to the lead. The rest waits until later pictures raise the
  // limit or Finish sends it all.
  m_pendingSound.insert(m_pendingSound.end(), interleaved.begin(), interleaved.end());
  const std::int64_t shown = m_nFrames * kVideoSampleRate / m_options.m_nFrameRate;
  return EncodeSoundUpTo(shown + kSoundLeadSeconds * kVideoSampleRate, false);
}

// The limit is a position per channel from the start of the video, not an amount to add. Whole
// frames are sent, so the position may pass the limit by less than one frame: with frames of 1024
// and a limit of 1500, two frames go and it ends at 2048. With too little sound waiting, the loop
// stops early and a later call carries on.
bool CVideoEncoder::EncodeSoundUpTo(std::int64_t samples, bool last) {
  const int frameSize = m_pSound->frame_size > 0 ? m_pSound->frame_size : m_pSoundFrame->nb_samples;
  while (m_nSoundSamples < samples) {
    // m_nPendingStart counts floats while the frame size counts samples per channel: 5000 floats
    // with 904 already used leave 2048 samples.
    const auto available =
        static_cast<std::int64_t>((m_pendingSound.size() - m_nPendingStart) / kVideoChannels);
    const int count = static_cast<int>(std::min<std::int64_t>(frameSize, available));
    // A short piece goes only at the end; the codecs take the last frame short.
    if (count == 0 || (count < frameSize && !last))
      break;
    // The full length is set before the frame is made writable, because a copy made there is sized
    // by nb_samples. The real count follows.
    m_pSoundFrame->nb_samples = frameSize;
    if (av_frame_make_writable(m_pSoundFrame) < 0)
      return Fail("The sound could not be encoded: out of memory.");
    m_pSoundFrame->nb_samples = count;
    const auto* in = reinterpret_cast<const std::uint8_t*>(m_pendingSound.data() + m_nPendingStart);
    const int converted = swr_convert(m_pResample, m_pSoundFrame->data, count, &in, count);
    if (converted != count)
      return Fail("The sound could not be encoded: " + AvErrorText(converted) + ".");
    // The time base is one sample, so the pts is the number of samples per channel sent before
    // this frame.
    m_pSoundFrame->pts = m_nSoundSamples;
    if (!Drain(m_pSound, m_pSoundStream, m_pSoundFrame))
      return false;
    m_nSoundSamples += count;
    m_nPendingStart += static_cast<std::size_t>(count) * kVideoChannels;
  }
  // What was encoded goes once it is the larger part, so the buffer stays about one lead long.
  if (m_nPendingStart > m_pendingSound.size() / 2) {
    // Waiting for more than half keeps the moves cheap: with 6000 of 10000 floats encoded, only
    // 4000 are shifted down.
    m_pendingSound.erase(m_pendingSound.begin(),
                         m_pendingSound.begin() + static_cast<std::ptrdiff_t>(m_nPendingStart));
    m_nPendingStart = 0;
  }
  return true;
}

// Sends one frame and writes each packet the encoder has ready, which may be none, as encoders
// hold pictures back. A null frame tells the encoder that its input is over and brings out the
// rest; after that it takes no more frames. Since the packets are emptied on each call, the
// encoder has room for the next frame.
bool CVideoEncoder::Drain(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
  int result = avcodec_send_frame(codec, frame);
  if (result < 0)
    return Fail("The video could not be encoded: " + AvErrorText(result) + ".");
  std::string error;
  while ((result = avcodec_receive_packet(codec, m_pPacket)) >= 0)
    if (!m_pOutput->Write(*m_pPacket, *codec, *stream, error))
      return Fail(error);
  // AVERROR(EAGAIN) is the normal end, when the encoder wants another frame; AVERROR_EOF comes
  // after a null frame.
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
    return Fail("The video could not be encoded: " + AvErrorText(result) + ".");
  return true;
}

bool CVideoEncoder::Finish() {
  if (!IsWriting())
    return false;
  if (m_nFrames == 0)
    return Fail("A video needs at least one picture.");
  // With no limit and last set, the waiting sound goes out down to a short final piece, and the
  // null frame then empties the encoder. The pictures follow, as all packets must be written
  // before the output is finished.
  if (m_pSound != nullptr && (!EncodeSoundUpTo(INT64_MAX, true) || !Drain(m_pSound, m_pSoundStream, nullptr)))
    return false;
  if (!Drain(m_pVideo, m_pVideoStream, nullptr))
    return false;
  std::string error;
  if (!m_pOutput->Finish(error))
    return Fail(error);
  m_bOpen = false;
  // Frees the encoders and resets the state. It also calls Discard on the output, here after its
  // Finish has succeeded.
  Close();
  return true;
}

// The message is set after closing and replaces an earlier one, so later calls report the
// cancelling until the next Open.
void CVideoEncoder::Cancel() {
  Close();
  m_strError = "The video was cancelled.";
}

// Works at any stage, also twice or after a half-finished Open, since the free functions accept
// null and the pointers are reset. m_strError is left alone, so the message set by Fail is still
// there afterwards.
void CVideoEncoder::Close() {
  m_bOpen = false;
  if (m_pOutput)
    m_pOutput->Discard();
  m_pOutput.reset();
  avcodec_free_context(&m_pVideo);
  avcodec_free_context(&m_pSound);
  av_frame_free(&m_pPicture);
  av_frame_free(&m_pSoundFrame);
  av_packet_free(&m_pPacket);
  // Unlike the other free calls, sws_freeContext does not reset the pointer, so it is exchanged
  // for null here.
  sws_freeContext(std::exchange(m_pScale, nullptr));
  m_nScaleFormat = -1;
  swr_free(&m_pResample);
  // Just the pointers are dropped: the streams came from m_pOutput, which is gone by now.
  m_pVideoStream = nullptr;
  m_pSoundStream = nullptr;
  // Swapping with an empty vector gives the memory back, which clear would keep.
  std::vector<float>().swap(m_pendingSound);
  m_nPendingStart = 0;
}
