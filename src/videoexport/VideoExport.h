#pragma once

#include "video/VideoOptions.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class CRegistrySettings;
class CSDAData;
class QImage;

// What video to make of an album.
struct CVideoExportRequest {
  std::string m_strOutput;                 // the file to write: .mp4 or .webm
  CVideoOptions m_options;                 // size, frame rate and quality; the job sets m_bSound
  int m_nFirstPage = -1, m_nLastPage = -1; // pages counted from 0, as BuildTimeline takes them
  int m_nRenderThreads = 2;                // threads drawing the frames, 1 or 2
  // Sees each picture as the encoder gets it, a repeated one again (for tests).
  std::function<void(const QImage&)> m_onPicture;
};

// How far a video export is: frames done of all, the pace, and the seconds still to go (-1
// while not yet known).
struct CVideoExportProgress {
  std::int64_t m_nFrame = 0;
  std::int64_t m_nFrames = 0;
  double m_dFramesPerSecond = 0;
  double m_dSecondsLeft = -1;
  std::int64_t m_nDrawn = 0; // frames drawn anew; the others repeat the picture before
};

using VideoExportProgress = std::function<void(const CVideoExportProgress&)>;

// Makes the video of an album: its movie's timeline, the movie's frames drawn at the video's
// size and rate (a frame that shows what the one before showed is repeated, not drawn again)
// and its sounds mixed into the video's sound track (none when the album has no sound), all
// encoded into the output. The video lasts as long as the movie. progress is called now and
// then from the calling thread. When cancel becomes true the job stops soon after. The file
// appears only when complete: a failure or a cancel leaves nothing, and an earlier file of
// that name as it was. A picture of the album that cannot be read stops the video before
// anything is written. True when written; else false with a message the user can read, and
// cancelled says whether the job stopped because cancel was set. The album is only read and
// must not change while the job runs, so the job may run on a worker thread.
bool ExportVideo(const CSDAData& album, const CRegistrySettings& settings, const CVideoExportRequest& request,
                 const VideoExportProgress& progress, const std::atomic<bool>& cancel, bool& cancelled,
                 std::string& error);
