/*
 * Defines a button from four state objects and one action list, then places it like other objects.
 * The first Place defines the states, copies their ids and matrices into records, and hands the
 * records and actions to a tag owned by the frame. Later calls reuse that definition and add only
 * a placement.
 */
#include "SwfButtonObject.h"

#include "SwfBuffer.h"
#include "SwfFrame.h"

#include <memory>

void CSwfButtonRecord::Write(CSwfBuffer& out) const {
  out.WriteUI8(m_nStateFlags & 0x0F);
  out.WriteUI16(m_nCharacterId);
  out.WriteUI16(m_nDepth);
  m_matrix.Write(out);
  m_colorTransform.Write(out);
}

void CSwfDefineButtonTag::Write(CSwfBuffer& out) {
  CSwfBuffer records;
  for (const CSwfButtonRecord& record : m_records)
    record.Write(records);
  records.WriteUI8(0); // CharacterEndFlag

  CSwfBuffer body;
  body.WriteUI16(GetId());
  body.WriteUI8(0); // TrackAsMenu 0
  // The offset is counted from its own first byte, hence 2 for the field itself; it leads to the
  // condition-action block behind the records.
  body.WriteUI16(static_cast<unsigned>(records.Length() + 2));
  body.Append(records);
  body.WriteUI16(0); // the last and only condition-action block
  body.WriteUI16(m_nConditionMask);
  m_actions.Write(body);
  out.WriteTag(kSwfTagDefineButton2, body.Length(), &body);
}

CSwfButtonObject::CSwfButtonObject(int left, int top, int right, int bottom, CSwfObject* up, CSwfObject* over,
                                   CSwfObject* down, CSwfObject* hit)
    : CSwfShapeObject(left, top, right, bottom), m_states{up, over, down, hit} {}

std::uint16_t CSwfButtonObject::ConditionBit(int condition) {
  if (condition == kOverDownToIdle)
    return 0x0100; // second byte of the little-endian mask
  if (condition >= kIdleToOverDown && condition <= kIdleToOverUp)
    return static_cast<std::uint16_t>(0x80 >> (condition - kIdleToOverDown));
  return 0;
}

void CSwfButtonObject::AddAction(const CSwfActionSource* source, int condition) {
  m_nConditionMask = static_cast<std::uint16_t>(m_nConditionMask | ConditionBit(condition));
  source->AddToButton(m_actions);
}

void CSwfButtonObject::Place(CSwfFrame* frame, CSwfMovie* movie) {
  if (!m_bDefined) {
    std::array<CSwfButtonRecord, 4> records;
    for (std::size_t i = 0; i < m_states.size(); ++i) {
      CSwfObject* state = m_states[i];
      // The state's definition goes into the frame without a placement of its own; an object
      // that is already defined adds nothing.
      const bool defineOnly = state->m_bDefineOnly;
      state->m_bDefineOnly = true;
      state->Place(frame, movie);
      state->m_bDefineOnly = defineOnly;
      // The index sets the state bit: up is 0x01 and hit, at index 3, is 0x08.
      records[i].m_nStateFlags = static_cast<std::uint8_t>(1u << i);
      records[i].m_nCharacterId = static_cast<std::uint16_t>(state->m_nId);
      if (state->HasMatrix())
        records[i].m_matrix = *state->GetMatrix();
    }
    auto tag = std::make_unique<CSwfDefineButtonTag>(records, m_nConditionMask, std::move(m_actions));
    m_actions = {};
    CSwfDefineButtonTag& defined = *tag;
    frame->AddTag(std::move(tag));
    // AddTag assigns the id, so it can only be read afterwards; the reference stays valid because
    // the move transfers ownership, not the tag itself.
    m_nId = defined.GetId();
    m_bDefined = true;
  }
  if (!m_bDefineOnly)
    AddPlacement(frame);
}

void CSwfButtonObject::AddShapeRecords(CSwfShapeRecords& records) {
  // A button is not drawn by a shape of its own; its states are.
  records.AddEnd();
}
