#pragma once

#include <QImage>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CMovieTimeline;
class CSDAData;
class CTimelineRenderer;

// One frame of a video as the encoder takes it: a picture, or the picture before again.
struct CVideoFrame {
  bool m_bRepeat = false;
  QImage m_image; // null when repeated
};

// The pictures of a video's frames in their order: each video frame shows the movie's frame of
// its time (VideoTiming.h), and a frame whose stage holds what the frame before held is a
// repeat, not drawn again. With two threads each draws alternate runs of frames with a renderer
// of its own, a run or so ahead of the caller; the frames come out the same as with one. The
// album and the timeline are only read and must outlive the source.
class CVideoFrameSource {
public:
  CVideoFrameSource(const CSDAData& album, const CMovieTimeline& timeline, QSize size, int movieRate,
                    int videoRate, int threads);
  ~CVideoFrameSource();
  CVideoFrameSource(const CVideoFrameSource&) = delete;
  CVideoFrameSource& operator=(const CVideoFrameSource&) = delete;

  std::int64_t FrameCount() const { return m_nFrames; }
  std::int64_t MovieFrameCount() const { return m_nMovieFrames; }
  // The next frame; false when a picture of the album could not be had (Error says which) or
  // every frame was given.
  bool Next(CVideoFrame& frame);
  const std::string& Error() const { return m_strError; }

private:
  struct CRun {
    std::vector<CVideoFrame> m_frames;
    std::string m_strError;
  };
  struct CWorker; // a renderer and what it has drawn, on a thread of its own or the caller's

  // The movie's frame that the video's frame k shows.
  int MovieFrameOf(std::int64_t k) const;
  // Draws the frames of run j with the worker.
  void MakeRun(CWorker& worker, std::int64_t j, CRun& run) const;
  void Work(CWorker& worker, std::size_t index);

  int m_nMovieRate;
  int m_nVideoRate;
  std::int64_t m_nMovieFrames = 0;
  std::int64_t m_nFrames = 0;
  std::int64_t m_nRunLength = 1; // frames in a run
  std::vector<std::unique_ptr<CWorker>> m_workers;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::atomic<bool> m_bStop{false};
  CRun m_current;               // the run being given out
  std::size_t m_nCurrentAt = 0; // its next frame
  std::int64_t m_nNextRun = 0;  // the run to take after it
  std::string m_strError;
  std::vector<std::thread> m_threads; // last: they stop before the rest goes
};
