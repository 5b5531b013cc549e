#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Reading MP3 input: frame headers, a leading ID3v2 tag, and the walk over a file's frames.
// Nothing here reads outside the given bytes, whatever they hold. Every frame is taken as
// Layer III; the layer bits are not looked at.

// The fields of one four-byte frame header.
struct CMp3FrameHeader {
  int m_nVersion = 1;         // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved
  int m_nBitRateIndex = 0;    // 0..15
  int m_nSampleRateIndex = 3; // 0..3
  int m_nPadding = 0;         // 0 or 1
  int m_nChannelMode = 0;     // 3 = mono

  // Bits per second; 0 for the free and the bad index (0 and 15).
  int BitRate() const;
  // Hz; 0 for index 3 and the reserved version.
  int SampleRate() const;
  // Bytes of the whole frame, header included; 0 when the bit rate or sample rate is 0.
  int FrameLength() const;
  int SamplesPerFrame() const { return m_nVersion == 3 ? 1152 : 576; }
  bool IsMono() const { return m_nChannelMode == 3; }
};

// The position FindMp3FrameHeader returns when there is no header.
inline constexpr std::size_t kMp3NoFrame = static_cast<std::size_t>(-1);

// True when the four bytes at pos lie inside data and start with the frame sync (0xFF, then
// three set bits); fills header.
bool ReadMp3FrameHeader(std::span<const std::uint8_t> data, std::size_t pos, CMp3FrameHeader& header);
// Position of the first frame header at or after from, or kMp3NoFrame.
std::size_t FindMp3FrameHeader(std::span<const std::uint8_t> data, std::size_t from, CMp3FrameHeader& header);

// Bytes taken by an ID3v2 tag at the start of data: 10 + its size, 10 more with a footer;
// 0 when data does not start with one. The result may be larger than data when the tag says
// so; such input holds no frames. Input starting with "ID3" but too short for the ten-byte
// header counts as such a tag too.
std::size_t Mp3Id3v2Length(std::span<const std::uint8_t> data);

// What a walk over the frames of an MP3 file found.
struct CMp3StreamInfo {
  std::size_t m_nFirstFrame = kMp3NoFrame; // offset of the first frame header in the input
  CMp3FrameHeader m_firstHeader;           // the format of the file is that of this frame
  std::size_t m_nFrameCount = 0;
  std::uint64_t m_nSampleCount = 0; // samples per channel of all frames walked
};

// Walks the frames of an MP3 file: skips a leading ID3v2 tag and stops before a trailing
// ID3v1 tag ("TAG" in the last 128 bytes); in between, goes from frame to frame by frame
// length, skipping bytes that are not a frame header, and stops at a header whose frame
// length is 0. False when there is no frame header at all.
bool ScanMp3Stream(std::span<const std::uint8_t> data, CMp3StreamInfo& info);
