#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Decodes the bytes of a sound file (MP3, WAV, or anything else the decoding library knows)
// into interleaved stereo float samples at the video's rate (kVideoSampleRate): mono plays at
// full level on both sides, other layouts are mixed down to two. Decoding stops once maxFrames
// samples per channel are had (what lies beyond is never heard). False with a message when the
// bytes hold no sound that can be decoded; a sound that breaks off part-way gives what came
// before the break.
bool DecodeSoundForVideo(std::span<const std::uint8_t> bytes, std::vector<float>& samples, std::string& error,
                         std::int64_t maxFrames = INT64_MAX);
