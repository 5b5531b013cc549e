/*
 * Turns actions into bytes: each source builds a record, a list writes its records in order and
 * closes them with a zero byte, and the DoAction tag wraps such a list.
 */
#include "SwfActions.h"

#include "SwfBuffer.h"

void CSwfActionRecord::Write(CSwfBuffer& out) const {
  out.WriteUI8(m_nCode);
  if (m_nCode >= 0x80) {
    out.WriteUI16(static_cast<unsigned>(m_body.size()));
    for (std::uint8_t byte : m_body)
      out.WriteUI8(byte);
  }
}

void CSwfActionList::Write(CSwfBuffer& out) const {
  for (const CSwfActionRecord& record : m_records)
    record.Write(out);
  out.WriteUI8(0);
}

CSwfActionRecord CSwfGotoFrameAction::MakeRecord() const {
  // Low byte first: frame 300 (0x012C) gives the body 2C 01.
  return {0x81, {static_cast<std::uint8_t>(m_nFrame & 0xFF), static_cast<std::uint8_t>(m_nFrame >> 8)}};
}

CSwfActionRecord CSwfGetUrlAction::MakeRecord() const {
  CSwfActionRecord record{0x83, {}};
  record.m_body.reserve(m_strUrl.size() + m_strTarget.size() + 2);
  record.m_body.insert(record.m_body.end(), m_strUrl.begin(), m_strUrl.end());
  record.m_body.push_back(0);
  record.m_body.insert(record.m_body.end(), m_strTarget.begin(), m_strTarget.end());
  record.m_body.push_back(0);
  return record;
}

void CSwfDoActionTag::Write(CSwfBuffer& out) {
  CSwfBuffer body;
  // Goes to a scratch buffer first, since the tag header needs the length.
  m_actions.Write(body);
  out.WriteTag(kSwfTagDoAction, body.Length(), &body);
}
