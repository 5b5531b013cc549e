#pragma once

#include <cstdint>
#include <string>

// What the audio controller knows of a sound file before playing it.
struct CSoundFileLength {
  bool m_bExists = false;    // a regular file is there
  bool m_bEmptyWave = false; // a WAV file without samples: nothing to play
  std::int64_t m_nMs = 0;    // its playing time; 0 when it cannot be told
};

// Measures a sound file the way the movie does (model/SoundLength.h): a WAV file by its "data"
// chunk over the byte rate of its "fmt " chunk, counted up to the end of the file, reading only
// the chunk headers, however long the sound; any other file as MP3, by its frames.
CSoundFileLength MeasureSoundFile(const std::string& path);
