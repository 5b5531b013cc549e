/*
 * Sends an MP3 sound to the movie: the first Place hands the stream head and the definition to the
 * frame, and each Place adds a tag that starts the sound by its id.
 */
#include "SwfSoundObject.h"

#include "SwfFrame.h"

// m_format and m_bAnalysed are initialised from m_pDefinition, so it must stay declared ahead of
// them. They are copies because Place gives the definition away, while the getters must go on
// working.
CSwfSoundObject::CSwfSoundObject(const void* mp3Data, std::size_t mp3Length, bool loop, int syncFlags,
                                 std::uint32_t inPoint, std::uint32_t outPoint)
    : m_bLoop(loop), m_nSyncFlags(syncFlags), m_nInPoint(inPoint), m_nOutPoint(outPoint),
      m_pDefinition(std::make_unique<CSwfDefineSoundTag>(mp3Data, mp3Length)),
      m_format(m_pDefinition->Format()), m_bAnalysed(m_pDefinition->IsAnalysed()) {}

void CSwfSoundObject::Place(CSwfFrame* frame, CSwfMovie*) {
  if (!m_bDefined) {
    // The definition exists once; after it went to a frame, the object only starts the sound.
    if (m_pDefinition) {
      frame->AddTag(std::make_unique<CSwfSoundStreamHeadTag>(m_format));
      // The move empties m_pDefinition, so the id is read through this reference.
      CSwfDefineSoundTag& defined = *m_pDefinition;
      frame->AddTag(std::move(m_pDefinition));
      m_nId = defined.GetId();
    }
    m_bDefined = true;
  }
  frame->AddTag(std::make_unique<CSwfStartSoundTag>(
      static_cast<std::uint16_t>(m_nId), CSwfSoundInfo{m_nSyncFlags, m_bLoop, m_nInPoint, m_nOutPoint}));
}
