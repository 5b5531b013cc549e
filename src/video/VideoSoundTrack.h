#pragma once

#include "model/MediaBytes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAudioLibrary;
class CMovieTimeline;

// The sound of a video: the sounds the movie plays, each from where it starts, mixed into one
// stereo track at the video's rate (kVideoSampleRate). A sound plays to its end, or, when it
// loops, again and again to the end of the video; the same looping sound placed again while it
// plays is not started a second time, as the movie does.
class CVideoSoundTrack {
public:
  // The sounds of a movie's timeline (the background sound and each page's sound) with their
  // bytes and loop flags from the album's sound library; the timeline counts frameRate frames a
  // second. Sounds without bytes are left out.
  static CVideoSoundTrack FromTimeline(const CMovieTimeline& timeline, const CAudioLibrary& sounds,
                                       int frameRate);

  // A sound file's bytes starting at a sample of the track; name is what messages call it.
  void Add(CMediaBytes bytes, std::int64_t startSample, bool loop, std::string name);
  // No sound at all: the video gets no sound stream.
  bool IsEmpty() const { return m_sounds.empty(); }

  // Decodes the sounds the first frameCount samples (per channel) of the track reach, each
  // file once. A sound whose bytes cannot be decoded is left out and its name added to leftOut
  // (when given); false with a message when a sound's bytes cannot be read (the file they lie
  // in is gone or changed).
  bool Decode(std::int64_t frameCount, std::string& error, std::vector<std::string>* leftOut = nullptr);
  // count samples (per channel) of the decoded track from sample first on, interleaved stereo,
  // each within [-1, 1]: a video's sound can be handed over piece by piece as its pictures go.
  void MixPart(std::int64_t first, std::int64_t count, std::vector<float>& samples) const;
  // Decode, then the first frameCount samples in one piece.
  bool Mix(std::int64_t frameCount, std::vector<float>& samples, std::string& error,
           std::vector<std::string>* leftOut = nullptr);

private:
  struct CPlacedSound {
    CMediaBytes m_bytes;
    std::int64_t m_nStart = 0;
    bool m_bLoop = false;
    std::string m_strName;
    std::shared_ptr<const std::vector<float>> m_pDecoded; // after Decode; null when left out
  };

  std::vector<CPlacedSound> m_sounds;
};
