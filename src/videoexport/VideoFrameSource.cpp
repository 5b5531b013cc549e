/*
 * Cuts the video into runs of consecutive frames and hands them out one frame at a time through
 * Next. Run j belongs to worker j modulo the number of workers, so the caller finds the next run
 * by its number alone. With one worker Next calls MakeRun itself; with two, each thread puts its
 * finished run in its own m_done queue and sleeps until the caller has emptied it. The mutex
 * guards these queues, and m_changed wakes both sides: a worker whose queue was emptied and a
 * caller whose run is ready.
 */
#include "videoexport/VideoFrameSource.h"

#include "model/SDAData.h"
#include "render/DisplayList.h"
#include "render/TimelineRenderer.h"
#include "videoexport/VideoTiming.h"

#include <algorithm>

namespace {

// The pictures a run holds at most, in bytes: runs are shorter for larger pictures.
constexpr std::int64_t kRunBytes = 32 << 20;
constexpr std::int64_t kLongestRun = 30;

} // namespace

struct CVideoFrameSource::CWorker {
  CWorker(const CSDAData& album, const CMovieTimeline& timeline, QSize size)
      : m_renderer(album, timeline, size), m_list(timeline, [&album](int id) {
          return album.m_movie.GetImages().Find(id) != nullptr ||
                 album.m_movie.GetTexts().Find(id) != nullptr;
        }) {}

  CTimelineRenderer m_renderer;
  CDisplayList m_list; // what the stage holds, to know a repeat without drawing
  QImage m_buffer;
  std::deque<CRun> m_done; // runs drawn and not yet taken, in their order
};

CVideoFrameSource::CVideoFrameSource(const CSDAData& album, const CMovieTimeline& timeline, QSize size,
                                     int movieRate, int videoRate, int threads)
    : m_nMovieRate(movieRate), m_nVideoRate(videoRate) {
  threads = std::clamp(threads, 1, 2);
  for (int i = 0; i < threads; ++i)
    m_workers.push_back(std::make_unique<CWorker>(album, timeline, size));
  m_nMovieFrames = m_workers.front()->m_renderer.FrameCount();
  m_nFrames = VideoFrameCount(m_nMovieFrames, movieRate, videoRate);
  const std::int64_t pictureBytes = std::max<std::int64_t>(std::int64_t{size.width()} * size.height() * 4, 1);
  // At 1920 x 1080 a picture takes 8,294,400 bytes, so a run has 4 frames; at 320 x 240 the
  // division gives 109 and the cap makes it 30. The floor of one byte above keeps an empty size
  // from dividing by zero.
  m_nRunLength = std::clamp(kRunBytes / pictureBytes, std::int64_t{1}, kLongestRun);
  // Started last, because Work reads the frame count, the run length and m_workers without the
  // lock.
  if (threads > 1)
    for (std::size_t i = 0; i < m_workers.size(); ++i)
      m_threads.emplace_back([this, i] { Work(*m_workers[i], i); });
}

CVideoFrameSource::~CVideoFrameSource() {
  {
    // Set under the lock, so that a worker cannot test the flag, miss the notice and then sleep
    // for good.
    const std::lock_guard lock(m_mutex);
    m_bStop = true;
  }
  m_changed.notify_all();
  for (std::thread& thread : m_threads)
    thread.join();
}

int CVideoFrameSource::MovieFrameOf(std::int64_t k) const {
  return static_cast<int>(std::min(::MovieFrameOf(k, m_nMovieRate, m_nVideoRate), m_nMovieFrames - 1));
}

void CVideoFrameSource::MakeRun(CWorker& worker, std::int64_t j, CRun& run) const {
  const std::int64_t first = j * m_nRunLength;
  const std::int64_t end = std::min(first + m_nRunLength, m_nFrames);
  // The frame before the run may have been drawn by the other worker. Listing its objects is
  // enough to tell whether this run opens with a repeat.
  int before = first > 0 ? MovieFrameOf(first - 1) : -1;
  std::vector<CPlacedObject> shownBefore;
  if (before >= 0)
    shownBefore = worker.m_list.ObjectsAt(before);
  for (std::int64_t k = first; k < end && !m_bStop.load(); ++k) {
    const int movieFrame = MovieFrameOf(k);
    CVideoFrame frame;
    // A video faster than the movie asks for the same movie frame again: at 12 and 24 frames a
    // second, k = 0 and 1 both show frame 0.
    if (movieFrame == before) {
      frame.m_bRepeat = true;
    } else {
      std::vector<CPlacedObject> shown = worker.m_list.ObjectsAt(movieFrame);
      // The very first frame has nothing to repeat, so it is drawn even when the stage is empty.
      frame.m_bRepeat = before >= 0 && shown == shownBefore;
      if (!frame.m_bRepeat) {
        // Unchanged since what this renderer drew last (two runs back, on a still page): the
        // buffer still holds that picture, which is the one to show.
        worker.m_renderer.Draw(movieFrame, worker.m_buffer);
        frame.m_image = worker.m_buffer;
      }
      shownBefore = std::move(shown);
      before = movieFrame;
    }
    if (!worker.m_renderer.Error().empty()) {
      run.m_strError = worker.m_renderer.Error();
      return;
    }
    run.m_frames.push_back(std::move(frame));
  }
}

void CVideoFrameSource::Work(CWorker& worker, std::size_t index) {
  // Rounded up for a short last run: 65 frames in runs of 30 make 3 runs, the last of 5 frames.
  const auto runs = (m_nFrames + m_nRunLength - 1) / m_nRunLength;
  for (auto j = static_cast<std::int64_t>(index); j < runs;
       j += static_cast<std::int64_t>(m_workers.size())) {
    {
      // One run waits for the caller at most, so memory stays a few runs' pictures.
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [&] { return m_bStop.load() || worker.m_done.empty(); });
      if (m_bStop.load())
        return;
    }
    CRun run;
    // Drawn outside the lock, so both workers can draw at once.
    MakeRun(worker, j, run);
    const bool failed = !run.m_strError.empty();
    {
      const std::lock_guard lock(m_mutex);
      worker.m_done.push_back(std::move(run));
    }
    m_changed.notify_all();
    // The failed run is already queued, so the caller meets the error in its turn, after the
    // earlier runs.
    if (failed)
      return;
  }
}

bool CVideoFrameSource::Next(CVideoFrame& frame) {
  if (!m_strError.empty())
    return false;
  // Also true on the first call, when the current run is empty and its index is 0.
  if (m_nCurrentAt == m_current.m_frames.size()) {
    if (m_nNextRun * m_nRunLength >= m_nFrames)
      return false;
    CWorker& worker = *m_workers[static_cast<std::size_t>(m_nNextRun) % m_workers.size()];
    if (m_threads.empty()) {
      m_current = {};
      MakeRun(worker, m_nNextRun, m_current);
    } else {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [&] { return !worker.m_done.empty(); });
      m_current = std::move(worker.m_done.front());
      worker.m_done.pop_front();
      lock.unlock();
      m_changed.notify_all();
    }
    ++m_nNextRun;
    m_nCurrentAt = 0;
    // A run with an error is dropped whole, even the frames drawn before it failed, and later
    // calls keep returning false.
    if (!m_current.m_strError.empty()) {
      m_strError = m_current.m_strError;
      return false;
    }
  }
  frame = std::move(m_current.m_frames[m_nCurrentAt++]);
  return true;
}
