/*
 * Turns an album into a video file, with the steps that can fail early placed before the encoder
 * is opened: options, frame rate, pictures, then sounds. One loop then goes through the video's
 * frames, giving the encoder a new or repeated picture and after it the sound up to that frame's
 * end. CProgressTeller counts the frames and limits how often the caller hears of them. The cancel
 * flag is looked at before each picture is checked and before each frame, and both ways out set
 * cancelled and the same message.
 */
#include "videoexport/VideoExport.h"

#include "generate/MovieTimeline.h"
#include "model/SDAData.h"
#include "platform/CxImage.h"
#include "render/DisplayList.h"
#include "video/VideoEncoder.h"
#include "video/VideoSoundTrack.h"
#include "videoexport/VideoFrameSource.h"
#include "videoexport/VideoTiming.h"

#include <QImage>
#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The progress is told at each hundredth of the frames and at least this often.
constexpr auto kProgressEvery = std::chrono::milliseconds(200);
constexpr std::int64_t kProgressSteps = 100;

constexpr const char* kCancelled = "The video was cancelled.";

// True when every picture the movie places can be read and decoded; else false with the
// first one's reason, naming it. Each is decoded at the smallest scale its decoder has, which
// reads all of its data: a picture cut short is found here, before a frame is drawn. Stops
// (false, error empty) when cancel is set.
bool CheckPictures(const CSDAData& album, const CMovieTimeline& timeline, const std::atomic<bool>& cancel,
                   std::string& error) {
  const CImageLibrary& images = album.m_movie.GetImages();
  const CDisplayList list(timeline, [&images](int id) { return images.Find(id) != nullptr; });
  // A set, so that a picture placed many times is read and decoded once.
  std::set<int> ids;
  for (const CPlacedObject& placed : list.AllPlacements())
    ids.insert(placed.m_nResourceId);
  for (const int id : ids) {
    if (cancel.load())
      return false;
    const CImageData& image = *images.Find(id);
    std::vector<std::uint8_t> bytes;
    if (!image.ReadJpeg(bytes, error)) {
      // The error must not stay empty here, because ExportVideo takes false with an empty error
      // for a cancel.
      if (error.empty())
        error = "The picture \"" + image.m_strFileName + "\" could not be read.";
      return false;
    }
    CxImage decoded;
    if (!decoded.LoadMemory(bytes, 1, 1)) {
      error = "The picture \"" + image.m_strFileName + "\" is damaged and cannot be shown.";
      return false;
    }
  }
  return true;
}

// Times the frames and tells the progress now and then, and always at the end.
class CProgressTeller {
public:
  CProgressTeller(const VideoExportProgress& progress, std::int64_t frames) : m_progress(progress) {
    m_state.m_nFrames = frames;
  }

  void FrameDone(bool drawn) {
    ++m_state.m_nFrame;
    if (drawn)
      ++m_state.m_nDrawn;
    const Clock::time_point now = Clock::now();
    // True when this frame reaches a new hundredth. Of 900 frames, frame 9 does (900 / 900 = 1
    // against 800 / 900 = 0), while frame 10 does not and is told only if 200 ms have passed. The
    // last frame always reaches 100, so the end is always told.
    const bool step = m_state.m_nFrame * kProgressSteps / m_state.m_nFrames !=
                      (m_state.m_nFrame - 1) * kProgressSteps / m_state.m_nFrames;
    if (!step && now - m_lastTold < kProgressEvery)
      return;
    // The pace is the average since the start: 30 of 900 frames in 2 seconds make 15 a second,
    // which leaves 870 / 15 = 58 seconds.
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    if (seconds > 0) {
      m_state.m_dFramesPerSecond = static_cast<double>(m_state.m_nFrame) / seconds;
      m_state.m_dSecondsLeft =
          static_cast<double>(m_state.m_nFrames - m_state.m_nFrame) / m_state.m_dFramesPerSecond;
    }
    Tell(now);
  }

  void Tell(Clock::time_point now = Clock::now()) {
    m_lastTold = now;
    if (m_progress)
      m_progress(m_state);
  }

private:
  // Held by reference, so the caller's function must outlive the teller.
  const VideoExportProgress& m_progress;
  CVideoExportProgress m_state;
  Clock::time_point m_start = Clock::now();
  // Must stay declared after m_start, since members are initialised in that order.
  Clock::time_point m_lastTold = m_start;
};

} // namespace

bool ExportVideo(const CSDAData& album, const CRegistrySettings& settings, const CVideoExportRequest& request,
                 const VideoExportProgress& progress, const std::atomic<bool>& cancel, bool& cancelled,
                 std::string& error) {
  cancelled = false;
  error.clear();
  // A copy, because m_bSound is set below and the request is const.
  CVideoOptions options = request.m_options;
  if (!CheckVideoOptions(request.m_strOutput, options, error))
    return false;
  const int movieRate = album.GetFrameRate();
  if (movieRate <= 0) {
    error = "The album's frame rate " + std::to_string(movieRate) + " is not usable.";
    return false;
  }

  const CMovieTimeline timeline = BuildTimeline(album, request.m_nFirstPage, request.m_nLastPage, settings);
  if (!CheckPictures(album, timeline, cancel, error)) {
    cancelled = error.empty();
    error = cancelled ? kCancelled : "The video was not made: " + error;
    return false;
  }
  CVideoFrameSource frames(album, timeline, QSize(options.m_nWidth, options.m_nHeight), movieRate,
                           options.m_nFrameRate, request.m_nRenderThreads);
  const std::int64_t videoFrames = frames.FrameCount();
  const int videoRate = options.m_nFrameRate;
  // The sound's length comes from the movie's own frames and rate, not from the video's frame
  // count.
  const std::int64_t soundSamples = MovieSamples(frames.MovieFrameCount(), movieRate, kVideoSampleRate);

  CVideoSoundTrack sound = CVideoSoundTrack::FromTimeline(timeline, album.m_movie.GetSounds(), movieRate);
  options.m_bSound = !sound.IsEmpty();
  if (options.m_bSound && !sound.Decode(soundSamples, error)) {
    error = "The video was not made: " + error;
    return false;
  }

  CVideoEncoder encoder;
  if (!encoder.Open(request.m_strOutput, options)) {
    error = encoder.GetError();
    return false;
  }
  CProgressTeller teller(progress, videoFrames);
  // Tells frame 0 of all before any drawing, so that a listener knows the total at once.
  teller.Tell();
  CVideoFrame frame;
  QImage last; // the picture the hook saw last
  std::vector<float> samples;
  std::int64_t soundDone = 0;
  for (std::int64_t k = 0; k < videoFrames; ++k) {
    if (cancel.load()) {
      encoder.Cancel();
      cancelled = true;
      error = kCancelled;
      return false;
    }
    if (!frames.Next(frame)) {
      encoder.Cancel();
      error = "The video was not made: " + frames.Error();
      return false;
    }
    bool added = frame.m_bRepeat ? encoder.RepeatFrame() : encoder.AddFrame(frame.m_image);
    if (request.m_onPicture) {
      // A repeated frame shows the hook the picture drawn last, so that one is kept here.
      if (!frame.m_bRepeat)
        last = frame.m_image;
      request.m_onPicture(last);
    }
    if (added && options.m_bSound) {
      // Each end is worked out from the video's start, so rounding does not add up from frame to
      // frame. The last frame takes all that remains up to soundSamples.
      const std::int64_t until =
          k + 1 == videoFrames ? soundSamples : SamplesBefore(k + 1, videoRate, kVideoSampleRate);
      if (until > soundDone) {
        sound.MixPart(soundDone, until - soundDone, samples);
        added = encoder.AddSound(samples);
        soundDone = until;
      }
    }
    if (!added) {
      // The message is fetched before Cancel, so it does not depend on what Cancel does to the
      // encoder's state.
      error = encoder.GetError();
      encoder.Cancel();
      return false;
    }
    teller.FrameDone(!frame.m_bRepeat);
  }
  if (!encoder.Finish()) {
    error = encoder.GetError();
    return false;
  }
  return true;
}
