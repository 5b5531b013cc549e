#pragma once

#include <cstdint>

// Where the video's frames fall in the movie. The video lasts as long as the movie: its frame k
// starts at k / videoRate seconds and shows the movie's frame shown then, and its last frame
// starts before the movie ends. Rates are frames a second, above zero.

// The frames of a video of a movie of movieFrames frames.
std::int64_t VideoFrameCount(std::int64_t movieFrames, int movieRate, int videoRate);
// The movie's frame the video's frame k shows: floor(k × movieRate / videoRate).
std::int64_t MovieFrameOf(std::int64_t videoFrame, int movieRate, int videoRate);
// The samples (per channel) of sound at sampleRate that the video's first frames frames span.
std::int64_t SamplesBefore(std::int64_t frames, int videoRate, int sampleRate);
// The samples (per channel) of sound at sampleRate the movie's movieFrames frames last.
std::int64_t MovieSamples(std::int64_t movieFrames, int movieRate, int sampleRate);
