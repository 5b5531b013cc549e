/*
 * Writes two tags, one without a body and one whose colour bytes are buffered first to get their
 * length.
 */
#include "SwfTag.h"

#include "SwfBuffer.h"

void CSwfShowFrameTag::Write(CSwfBuffer& out) {
  out.WriteTag(kSwfTagShowFrame, 0, nullptr);
}

void CSwfSetBackgroundColorTag::Write(CSwfBuffer& out) {
  CSwfBuffer body;
  body.WriteUI8(m_nRed);
  body.WriteUI8(m_nGreen);
  body.WriteUI8(m_nBlue);
  out.WriteTag(kSwfTagSetBackgroundColor, body.Length(), &body);
}
