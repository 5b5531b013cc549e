#include "videoexport/VideoTiming.h"

#include <gtest/gtest.h>

namespace {

// The video's frames against the movie's: how many, and which movie frame each shows.
TEST(VideoTiming, EachVideoFrameShowsTheMovieFrameOfItsTime) {
  struct CCase {
    int m_nMovieRate, m_nVideoRate;
    std::int64_t m_nMovieFrames, m_nVideoFrames;
    std::int64_t m_nVideoFrame, m_nMovieFrame; // one frame's place
  };
  const CCase cases[] = {
      {12, 30, 18, 45, 3, 1},   // 2.5 video frames a movie frame
      {12, 30, 18, 45, 44, 17}, // the last shows the movie's last
      {12, 25, 18, 38, 25, 12}, // 37.5 frames: the last starts before the movie ends
      {12, 25, 18, 38, 37, 17},
      {12, 60, 1, 5, 4, 0},     // one movie frame lasts five video frames
      {24, 25, 24, 25, 24, 23}, // a faster movie: frames are left out evenly
      {30, 25, 30, 25, 5, 6},
      {25, 25, 10, 10, 7, 7}, // the same rate: frame for frame
      {60, 30, 65535, 32768, 32767, 65534},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.m_nMovieRate) + " to " + std::to_string(c.m_nVideoRate) + ", frame " +
                 std::to_string(c.m_nVideoFrame));
    EXPECT_EQ(VideoFrameCount(c.m_nMovieFrames, c.m_nMovieRate, c.m_nVideoRate), c.m_nVideoFrames);
    EXPECT_EQ(MovieFrameOf(c.m_nVideoFrame, c.m_nMovieRate, c.m_nVideoRate), c.m_nMovieFrame);
    // Every video frame shows a frame of the movie.
    EXPECT_LT(MovieFrameOf(c.m_nVideoFrames - 1, c.m_nMovieRate, c.m_nVideoRate), c.m_nMovieFrames);
  }
}

// The sound goes along with the pictures: the pieces handed over after each frame add up to the
// movie's length of sound.
TEST(VideoTiming, TheSoundOfTheFramesAddsUpToTheMovies) {
  struct CCase {
    int m_nMovieRate, m_nVideoRate;
    std::int64_t m_nMovieFrames, m_nSamples;
  };
  const CCase cases[] = {
      {12, 30, 18, 72000}, // 1.5 s at 48 kHz
      {12, 25, 7, 28000},
      {7, 60, 3, 20571}, // a rate that does not divide the sample rate: rounded down
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_nSamples);
    EXPECT_EQ(MovieSamples(c.m_nMovieFrames, c.m_nMovieRate, 48000), c.m_nSamples);
    const std::int64_t frames = VideoFrameCount(c.m_nMovieFrames, c.m_nMovieRate, c.m_nVideoRate);
    EXPECT_EQ(SamplesBefore(0, c.m_nVideoRate, 48000), 0);
    // The frames before the last span no more than the movie's sound; the last frame takes the rest.
    EXPECT_LE(SamplesBefore(frames - 1, c.m_nVideoRate, 48000), c.m_nSamples);
  }
}

} // namespace
