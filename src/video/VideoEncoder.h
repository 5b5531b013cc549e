#pragma once

#include "video/VideoOptions.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QImage;
class CVideoOutput;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

// The sound a video carries: interleaved stereo float samples at this rate.
constexpr int kVideoSampleRate = 48000;
constexpr int kVideoChannels = 2;

// Writes a video file: an .mp4 (H.264 with BT.709 colours, AAC, its index at the front) or a
// .webm (VP9, Opus), picture by picture with its sound alongside. The file appears under its
// name only when Finish completes it; Cancel, any failure and destroying an unfinished encoder
// remove what was written and leave an earlier file of that name as it was. Each call that
// fails returns false and GetError says why; after a failure every further call fails too.
// One encoder is used by one thread at a time; none needs the UI thread.
class CVideoEncoder {
public:
  CVideoEncoder();
  ~CVideoEncoder();
  CVideoEncoder(const CVideoEncoder&) = delete;
  CVideoEncoder& operator=(const CVideoEncoder&) = delete;

  // Starts a video at path (its extension says its kind) with these options.
  bool Open(const std::string& path, const CVideoOptions& options);
  // The next picture: an image of the video's size (any format; ARGB32 premultiplied is taken
  // as it is, others are converted first).
  bool AddFrame(const QImage& image);
  // The next picture as RGBA bytes (red first), rows stride bytes apart; the alpha byte is not
  // looked at (a video has no transparency).
  bool AddFrame(const std::uint8_t* rgba, int stride);
  // The next picture is the one before again (a still page): it is not converted again.
  bool RepeatFrame();
  // Sound to go with the pictures: interleaved stereo samples at kVideoSampleRate, in [-1, 1].
  // It may come as the pictures go or all at once; only a video opened with sound takes it.
  bool AddSound(std::span<const float> interleaved);
  // Completes the file (the sound given beyond the last picture is kept) and gives it its name.
  bool Finish();
  // Drops the video; nothing is left of it.
  void Cancel();

  const std::string& GetError() const { return m_strError; }
  // The pictures given so far.
  std::int64_t GetFrameCount() const { return m_nFrames; }

private:
  bool Fail(std::string message);
  bool IsWriting();
  bool OpenVideo(EVideoContainer container);
  bool OpenSound(EVideoContainer container);
  bool AddPixels(const std::uint8_t* pixels, int stride, int pixelFormat);
  bool SendPicture();
  bool EncodeSoundUpTo(std::int64_t samples, bool last);
  bool Drain(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
  void Close();

  CVideoOptions m_options;
  std::string m_strError;
  std::unique_ptr<CVideoOutput> m_pOutput;
  AVCodecContext* m_pVideo = nullptr;
  AVCodecContext* m_pSound = nullptr;
  AVStream* m_pVideoStream = nullptr;
  AVStream* m_pSoundStream = nullptr;
  AVFrame* m_pPicture = nullptr; // the last picture, in the codec's format
  AVFrame* m_pSoundFrame = nullptr;
  AVPacket* m_pPacket = nullptr;
  SwsContext* m_pScale = nullptr;
  int m_nScaleFormat = -1; // the pixel format m_pScale converts from
  SwrContext* m_pResample = nullptr;
  std::int64_t m_nFrames = 0;
  std::vector<float> m_pendingSound; // interleaved samples given but not yet encoded
  std::size_t m_nPendingStart = 0;   // the first of them, in floats
  std::int64_t m_nSoundSamples = 0;  // samples per channel encoded so far
  bool m_bOpen = false;
};
