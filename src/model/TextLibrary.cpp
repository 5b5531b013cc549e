/*
 * Keeps text resources and the box each one takes on screen. Setters that change the string or its
 * face end in Measure, which hands the present fields to MeasureTextBounds; the fields are public,
 * so code that writes them directly must call Measure itself. The library owns its texts and gives
 * out plain pointers.
 */
#include "model/TextLibrary.h"

#include "platform/TextMeasure.h"

#include <algorithm>

CRect MeasureTextBounds(std::string_view font, int pointSize, bool bold, bool italic, std::string_view text) {
  std::string padded;
  padded.reserve(text.size() + 4);
  padded.append("  ").append(text).append("  ");
  CTextExtent extent;
  if (!MeasureTextBox(font, pointSize, bold, italic, padded, extent))
    return {};
  return CRect{0, 0, extent.m_nWidth, extent.m_nHeight};
}

CTextObject::CTextObject() {
  Measure();
}

void CTextObject::SetText(std::string text) {
  m_strText = std::move(text);
  Measure();
}

void CTextObject::SetFont(std::string font) {
  m_strFont = std::move(font);
  Measure();
}

void CTextObject::SetPointSize(int pointSize) {
  m_nPointSize = pointSize;
  Measure();
}

void CTextObject::SetBold(bool bold) {
  m_bBold = bold ? 1 : 0;
  Measure();
}

void CTextObject::SetItalic(bool italic) {
  m_bItalic = italic ? 1 : 0;
  Measure();
}

// Colour does not enter the measurement, so the bounds stay as they are.
void CTextObject::SetColor(CRgba color) {
  m_rgbaOutline = color;
  m_rgbaFillFrom = color;
  m_rgbaFillTo = color;
}

void CTextObject::Measure() {
  m_rcBounds = MeasureTextBounds(m_strFont, m_nPointSize, m_bBold != 0, m_bItalic != 0, m_strText);
}

bool CTextObject::IsSameResource(const CTextObject& other) const {
  return m_strText == other.m_strText && m_strFont == other.m_strFont && m_nPointSize == other.m_nPointSize &&
         m_bBold == other.m_bBold && m_bItalic == other.m_bItalic && m_rgbaOutline == other.m_rgbaOutline &&
         m_rgbaFillFrom == other.m_rgbaFillFrom && m_rgbaFillTo == other.m_rgbaFillTo;
}

void CTextLibrary::Add(std::unique_ptr<CTextObject> text) {
  if (text)
    m_texts.push_back(std::move(text));
}

int CTextLibrary::Remove(int id) {
  // The text that Take hands over is destroyed in this statement, so pointers to it from Find or
  // GetAt end here.
  return Take(id) ? 1 : 0;
}

CTextObject* CTextLibrary::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_texts[static_cast<std::size_t>(index)].get() : nullptr;
}

int CTextLibrary::FindEqual(const CTextObject& text) const {
  for (const auto& present : m_texts) {
    // The first equal text decides; if it has no id yet, the answer is the same as for none.
    if (present->IsSameResource(text))
      return present->m_nId == 0xFFFF ? -1 : present->m_nId; // 0xFFFF is the 16-bit "none"
  }
  return -1;
}
