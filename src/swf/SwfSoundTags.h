#pragma once

#include "SwfTag.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CSwfBuffer;

// The format of a sound as its DefineSound declares it. All zero when the sound's MP3 input
// could not be used.
struct CSwfSoundFormat {
  int m_nFormat = 0;   // 2 = MP3
  int m_nRateCode = 0; // 0 = 5.5 kHz, 1 = 11 kHz, 2 = 22 kHz, 3 = 44 kHz
  int m_nSize = 0;     // 1 = 16-bit samples
  int m_nType = 0;     // 1 = stereo
  std::uint32_t m_nSampleCount = 0;
  int m_nSampleRate = 0; // Hz, of the first frame
};

// DefineSound holding a copy of an MP3 file. The constructor reads the file's format from its
// first frame and counts its samples; input it cannot use leaves the format zero and the
// sound without data (the tag is still written, with no sound bytes), and says why in a trace.
class CSwfDefineSoundTag final : public CSwfCharacter {
public:
  // The sound data is at most this long, so that the tag's length fits its 32-bit field.
  static constexpr std::size_t kMaxDataLength = 0xFFFFFFFFu - 7;

  CSwfDefineSoundTag(const void* mp3Data, std::size_t mp3Length);

  void Write(CSwfBuffer& out) override;

  bool IsAnalysed() const { return m_pData != nullptr; }
  const CSwfSoundFormat& Format() const { return m_format; }
  // Two zero bytes (the seek samples), then the whole MP3 input; empty after a failure.
  const std::uint8_t* Data() const { return m_pData.get(); }
  std::size_t DataLength() const { return m_nDataLength; }

private:
  bool Analyse(const std::uint8_t* mp3, std::size_t length);

  CSwfSoundFormat m_format;
  std::unique_ptr<std::uint8_t[]> m_pData;
  std::size_t m_nDataLength = 0;
};

// SoundStreamHead written ahead of every sound's definition, from the sound's format.
class CSwfSoundStreamHeadTag final : public CSwfTag {
public:
  explicit CSwfSoundStreamHeadTag(const CSwfSoundFormat& format) : m_format(format) {}
  void Write(CSwfBuffer& out) override;

private:
  CSwfSoundFormat m_format;
};

// SOUNDINFO record: how a StartSound plays its sound.
struct CSwfSoundInfo {
  int m_nSyncFlags = 0;          // the four high bits of the flag byte
  bool m_bLoop = false;          // loop 65535 times
  std::uint32_t m_nInPoint = 0;  // samples to skip at the start; 0 for none
  std::uint32_t m_nOutPoint = 0; // sample to stop at; 0 for none

  void Write(CSwfBuffer& out) const;
};

class CSwfStartSoundTag final : public CSwfTag {
public:
  CSwfStartSoundTag(std::uint16_t soundId, const CSwfSoundInfo& info) : m_nSoundId(soundId), m_info(info) {}
  void Write(CSwfBuffer& out) override;

private:
  std::uint16_t m_nSoundId;
  CSwfSoundInfo m_info;
};
