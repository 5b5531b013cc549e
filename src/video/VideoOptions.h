#pragma once

#include <string>
#include <string_view>

// The kind of video file, known by the output's extension.
enum class EVideoContainer {
  kNone, // an extension no video is written with
  kMp4,  // H.264 and AAC
  kWebm, // VP9 and Opus
};

// How much care the encoder takes: faster and larger, or slower and smaller at the same look.
enum class EVideoQuality { kDraft, kNormal, kHigh };

// What a video is made with. Sizes are even (the colour planes are half the size); the frame
// rate is 25, 30 or 60.
struct CVideoOptions {
  int m_nWidth = 1280;
  int m_nHeight = 720;
  int m_nFrameRate = 30;
  EVideoQuality m_eQuality = EVideoQuality::kNormal;
  bool m_bSound = false; // an audio stream of 48 kHz stereo follows the pictures
};

// The settings a quality takes in each codec: the constant rate factor, and the speed (x264's
// preset name, VP9's cpu-used).
struct CVideoCodecSettings {
  int m_nCrf = 0;
  const char* m_pszPreset = ""; // x264 only
  int m_nCpuUsed = 0;           // VP9 only
};

// The output's kind from its extension (letters in any case).
EVideoContainer VideoContainerOf(std::string_view path);

// The codec settings of a quality for a kind of file.
CVideoCodecSettings VideoCodecSettings(EVideoContainer container, EVideoQuality quality);

// True when a video of these options can be written to path; else false with a message that
// says what is wrong.
bool CheckVideoOptions(std::string_view path, const CVideoOptions& options, std::string& error);

// "draft", "normal" or "high" (any case); false for anything else.
bool ParseVideoQuality(std::string_view text, EVideoQuality& quality);

// A size as "WxH" or by its name: "720p" (1280x720), "1080p" (1920x1080), "4k" (3840x2160), in
// any case. False for anything else; whether the size is usable is CheckVideoOptions's word.
bool ParseVideoSize(std::string_view text, int& width, int& height);
