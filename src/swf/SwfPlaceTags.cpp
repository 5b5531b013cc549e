/*
 * Serialises the tags that place a character at a depth and remove it again. Each Write fills a
 * body buffer first, because the tag is written with the body's length.
 */
#include "SwfPlaceTags.h"

#include "SwfBuffer.h"

void CSwfPlaceObjectTag::Write(CSwfBuffer& out) {
  CSwfBuffer body;
  // HasClipActions, HasClipDepth, HasName, HasRatio 0; HasCharacter 1; Move 0.
  unsigned flags = 0x02;
  if (m_matrix)
    flags |= 0x04;
  if (m_colorTransform)
    flags |= 0x08;
  body.WriteUI8(flags);
  body.WriteUI16(m_nDepth);
  body.WriteUI16(m_nCharacterId);
  if (m_matrix)
    m_matrix->Write(body);
  if (m_colorTransform)
    m_colorTransform->Write(body);
  out.WriteTag(kSwfTagPlaceObject2, body.Length(), &body);
}

void CSwfRemoveObjectTag::Write(CSwfBuffer& out) {
  CSwfBuffer body;
  // The id comes before the depth here, the reverse of the placement tag, and both are 16 bits
  // wide, so a swap would not change the length.
  body.WriteUI16(m_nCharacterId);
  body.WriteUI16(m_nDepth);
  out.WriteTag(kSwfTagRemoveObject, body.Length(), &body);
}
