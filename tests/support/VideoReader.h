#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a video file holds, as the decoding library reads it back.
struct CVideoFacts {
  std::string m_strVideoCodec; // "h264", "vp9"
  std::string m_strPixelFormat;
  int m_nWidth = 0;
  int m_nHeight = 0;
  double m_dFrameRate = 0;
  std::int64_t m_nFrames = 0; // pictures stored
  double m_dSeconds = 0;      // the file's duration
  int m_nPrimaries = 0;       // colour tags, as the library numbers them
  int m_nTransfer = 0;
  int m_nMatrix = 0;
  std::string m_strProfile; // the video codec's profile name, "" when none
  bool m_bSound = false;
  std::string m_strSoundCodec; // "aac", "opus"
  int m_nSampleRate = 0;
  int m_nChannels = 0;
};

// The facts of the video at path; false with a message when it cannot be read.
bool ReadVideoFacts(const std::string& path, CVideoFacts& facts, std::string& error);

// The sound of the video at path decoded, as interleaved stereo floats at its own rate.
bool DecodeVideoSound(const std::string& path, std::vector<float>& samples, std::string& error);

// The Y, Cb and Cr values at the middle of the video's first picture (yuv420p).
struct CYuv {
  int m_nY = -1;
  int m_nCb = -1;
  int m_nCr = -1;
};
bool DecodeMiddleOfFirstPicture(const std::string& path, CYuv& yuv, std::string& error);

// The four-letter names of the boxes at the top of an MP4 file, in their order.
std::vector<std::string> TopLevelBoxes(const std::string& path);
