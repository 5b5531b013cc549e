#pragma once

#include "SwfObject.h"
#include "SwfSoundTags.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A sound played from an MP3 file. Its definition (a SoundStreamHead, then the DefineSound)
// goes into the first frame it is placed in; every placement starts it with a StartSound.
// The character id is taken when the object is constructed.
class CSwfSoundObject : public CSwfObject {
public:
  // Copies the MP3 bytes; the caller may free them afterwards. syncFlags are the four high
  // bits of the SOUNDINFO flag byte; an in or out point of 0 means none.
  CSwfSoundObject(const void* mp3Data, std::size_t mp3Length, bool loop, int syncFlags, std::uint32_t inPoint,
                  std::uint32_t outPoint);

  // m_bDefineOnly has no effect: every placement starts the sound.
  void Place(CSwfFrame* frame, CSwfMovie* movie) override;

  // What reading the MP3 input found; all zero when it could not be used.
  bool IsAnalysed() const { return m_bAnalysed; }
  int GetRateCode() const { return m_format.m_nRateCode; }
  bool IsStereo() const { return m_format.m_nType == 1; }
  std::uint32_t GetSampleCount() const { return m_format.m_nSampleCount; }
  int GetSampleRate() const { return m_format.m_nSampleRate; }
  const CSwfSoundFormat& GetFormat() const { return m_format; }

  bool m_bLoop;
  int m_nSyncFlags;
  std::uint32_t m_nInPoint;
  std::uint32_t m_nOutPoint;

private:
  std::unique_ptr<CSwfDefineSoundTag> m_pDefinition; // until the first frame takes it
  CSwfSoundFormat m_format;
  bool m_bAnalysed;
};
