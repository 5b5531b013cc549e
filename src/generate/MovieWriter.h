#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFlashManager;
class CMovieTimeline;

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
  int m_nSounds = 0, m_nSoundsFailed = 0;     // sounds that could not be read or encoded
  double m_dPictureSeconds = 0, m_dSoundSeconds = 0, m_dWriteSeconds = 0;
  // Why the movie was not made when a picture or a sound of the album could not be prepared:
  // the first such picture's or sound's reason (naming it, or the file it lies in).
  std::string m_strError;
};

// The movie as a whole: the canvas in pixels, frames per second, the background colour
// (0xAABBGGRR) and whether the movie starts again at its end.
struct CMovieFormat {
  int m_nWidth = 460;
  int m_nHeight = 345;
  int m_nFrameRate = 12;
  std::uint32_t m_nBackground = 0xFFFFFFFF;
  bool m_bLoop = false;
};

// Writes a movie of the timeline with the media of the movie model: each picture, text and
// sound of the libraries as one movie object, each placement of the timeline as frames (linked
// placements change frame by frame towards the next one), the end-of-movie action (Stop, or
// StopSounds when the movie loops), the movie link, redirect, control panel and prints-purchase
// button, and the background colour. Nothing given is changed, so movies can be written on
// several threads at once. To a file, written under a temporary name that takes its own name
// only when complete, or into bytes. True when the movie was written; how it went is in the
// report when one is given. A movie without a picture of the library, or without a sound whose
// bytes could not be read (the album file changed meanwhile), would show the album wrongly: it
// is not written at all (the file is left as it was, the bytes empty), and the report says
// why. A sound the encoder cannot make (none installed, a damaged sound) is left out.
bool WriteMovie(const CFlashManager& media, const CMovieTimeline& timeline, const CMovieFormat& format,
                const std::string& path, const MovieProgress& progress = {},
                CMovieWriteReport* report = nullptr);
bool WriteMovie(const CFlashManager& media, const CMovieTimeline& timeline, const CMovieFormat& format,
                std::vector<std::uint8_t>& bytes, const MovieProgress& progress = {},
                CMovieWriteReport* report = nullptr);
