/*
 * Gathers the tags of a frame. Objects add theirs through AddTag, and the int results are the
 * frame's tag count after the call.
 */
#include "SwfFrame.h"

#include "SwfActions.h"
#include "SwfMovie.h"
#include "SwfObject.h"

int CSwfFrame::Place(CSwfObject* object) {
  object->Place(this, m_pMovie);
  return static_cast<int>(m_tags.size());
}

int CSwfFrame::Remove(CSwfObject* object) {
  object->Remove(this, m_pMovie);
  return static_cast<int>(m_tags.size());
}

int CSwfFrame::SetBackgroundColor(std::uint32_t colorRef) {
  // Lowest byte first: 0x00332211 passes 0x11, 0x22, 0x33.
  return AddTag(std::make_unique<CSwfSetBackgroundColorTag>(
      static_cast<std::uint8_t>(colorRef & 0xFF), static_cast<std::uint8_t>((colorRef >> 8) & 0xFF),
      static_cast<std::uint8_t>((colorRef >> 16) & 0xFF)));
}

int CSwfFrame::AddActions(const CSwfActionSource* source) {
  auto action = std::make_unique<CSwfDoActionTag>();
  source->AddToFrame(action->Actions());
  return AddTag(std::move(action));
}

int CSwfFrame::AddTag(std::unique_ptr<CSwfTag> tag) {
  // Id 0 means not yet numbered; a character that has an id keeps it. Numbering follows the order
  // of adding.
  if (CSwfCharacter* character = tag->AsCharacter();
      character != nullptr && character->GetId() == 0 && m_pMovie)
    character->AssignId(m_pMovie->NextCharacterId());
  m_tags.push_back(std::move(tag));
  return static_cast<int>(m_tags.size());
}
