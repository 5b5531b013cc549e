#include "SwfTag.h"

#include "SwfBuffer.h"

namespace {
// Last id handed out; one movie is built at a time, on one thread.
std::uint16_t g_nLastCharacterId = 0;
} // namespace

CSwfCharacter::CSwfCharacter() : m_nId(++g_nLastCharacterId) {}

void CSwfCharacter::ResetIdCounter() {
  g_nLastCharacterId = 0;
}

std::uint16_t CSwfCharacter::PeekLastId() {
  return g_nLastCharacterId;
}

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
