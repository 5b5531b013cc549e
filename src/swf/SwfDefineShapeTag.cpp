/*
 * Builds a shape definition in a scratch buffer to learn its length for the tag header.
 */
#include "SwfDefineShapeTag.h"

#include <utility>

// The record bit widths are read from m_styles, so it must stay declared before m_records.
CSwfDefineShapeTag::CSwfDefineShapeTag(const CSwfRect& bounds, CSwfShapeStyles styles)
    : m_bounds(bounds), m_styles(std::move(styles)), m_records(m_styles.FillBits(), m_styles.LineBits()) {}

void CSwfDefineShapeTag::Write(CSwfBuffer& out) {
  CSwfBuffer body;
  body.WriteUI16(GetId());
  m_bounds.Write(body);
  m_styles.Write(body);
  body.Append(m_records.Buffer());
  out.WriteTag(kSwfTagDefineShape3, body.Length(), &body);
}
