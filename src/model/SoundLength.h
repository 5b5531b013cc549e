#pragma once

#include <cstdint>
#include <span>

// Playing time of sound file bytes in milliseconds, 0 when it cannot be told.

// An MP3 file: all its frames walked, samples over the sample rate of the first frame.
int Mp3LengthMs(std::span<const std::uint8_t> data);
// A RIFF/WAVE file: the "data" chunk's size over the "fmt " chunk's byte rate. A "data" chunk
// longer than the file counts up to the file's end.
int WavLengthMs(std::span<const std::uint8_t> data);
// A WAVE file when the bytes start like one, otherwise MP3.
int SoundLengthMs(std::span<const std::uint8_t> data);
