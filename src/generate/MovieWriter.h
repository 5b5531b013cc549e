#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CFlashManager;

// What the writing of a movie is busy with, for a progress display.
enum class EMovieStep { kPictures, kSounds, kSaving };

// Called as each picture or sound is made ready (done of total) and once before saving. The
// pictures and sounds are prepared on several threads; calls come one at a time.
using MovieProgress = std::function<void(EMovieStep step, int done, int total)>;

// What the writing did, for a summary.
struct CMovieWriteReport {
  bool m_bSaved = false; // the file is complete under its name
  int m_nFrames = 0;     // frames in the movie
  std::uint64_t m_nBytes = 0;
  int m_nPictures = 0, m_nPicturesFailed = 0; // pictures whose movie bytes could not be made
  int m_nSounds = 0, m_nSoundsFailed = 0;     // sounds that could not be encoded
  double m_dPictureSeconds = 0, m_dSoundSeconds = 0, m_dWriteSeconds = 0;
};

// Writes the movie model as a movie file: each picture, text and sound of the libraries as one
// movie object, each placement of the timeline as frames (linked placements change frame by
// frame towards the next one), the end-of-movie action (Stop, or StopSounds when the movie
// loops), the movie link, redirect, control panel and prints-purchase button, and the
// background colour (0xAABBGGRR). width and height are the canvas in pixels. The file is
// written under a temporary name and takes its own name only when complete. Returns 1; how it
// went is in the report when one is given.
int WriteMovie(CFlashManager& movie, const std::string& path, int width, int height, int frameRate,
               std::uint32_t background, bool loop, const MovieProgress& progress = {},
               CMovieWriteReport* report = nullptr);
