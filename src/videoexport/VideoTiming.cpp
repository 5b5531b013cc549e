/*
 * Converts between movie frames, video frames and sound samples in whole numbers, multiplying in
 * 64 bits before dividing so that rounding does not add up from frame to frame.
 */
#include "videoexport/VideoTiming.h"

std::int64_t VideoFrameCount(std::int64_t movieFrames, int movieRate, int videoRate) {
  // Rounds up: 10 movie frames at 12 a second, shown at 25, make 20.83 and so 21 video frames.
  return (movieFrames * videoRate + movieRate - 1) / movieRate;
}

std::int64_t MovieFrameOf(std::int64_t videoFrame, int movieRate, int videoRate) {
  return videoFrame * movieRate / videoRate;
}

std::int64_t SamplesBefore(std::int64_t frames, int videoRate, int sampleRate) {
  return frames * sampleRate / videoRate;
}

std::int64_t MovieSamples(std::int64_t movieFrames, int movieRate, int sampleRate) {
  return movieFrames * sampleRate / movieRate;
}
