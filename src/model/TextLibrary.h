#pragma once

#include "model/LibraryElements.h"
#include "model/ModelTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The size in twips of a text resource as the movie shows it: the text with two spaces on
// each side, measured in the face at the point size on the screen, bold and italic as given.
// (0, 0, width, height); all zero when no font could be opened.
CRect MeasureTextBounds(std::string_view font, int pointSize, bool bold, bool italic, std::string_view text);

// One text resource: a string with its font, size, colours, outline and link. A text of one
// colour has it in all three colour fields.
class CTextObject {
public:
  // Measures the initial text.
  CTextObject();

  // Each of these measures m_rcBounds again.
  void SetText(std::string text);
  void SetFont(std::string font);
  void SetPointSize(int pointSize);
  void SetBold(bool bold);
  void SetItalic(bool italic);

  void SetId(int id) { m_nId = static_cast<std::uint16_t>(id); }
  void SetOutlineColor(CRgba color) { m_rgbaOutline = color; }
  void SetFillFromColor(CRgba color) { m_rgbaFillFrom = color; }
  void SetFillToColor(CRgba color) { m_rgbaFillTo = color; }
  // All three colours.
  void SetColor(CRgba color);

  // Measures m_rcBounds from the present text, font, size, bold and italic.
  void Measure();
  // Equal as a resource: text, font, point size, bold, italic and the three colours. Bounds,
  // link and outline width do not count.
  bool IsSameResource(const CTextObject& other) const;

  std::uint16_t m_nId = 0xFFFF;
  std::string m_strText = "Text";
  std::string m_strFont = "Arial";
  std::int32_t m_nPointSize = 12;
  CRgba m_rgbaOutline{255, 255, 255, 255};
  CRgba m_rgbaFillFrom{255, 255, 255, 255};
  CRgba m_rgbaFillTo{255, 255, 255, 255};
  std::int32_t m_bBold = 0;
  std::int32_t m_bItalic = 0;
  CRect m_rcBounds;     // twips; left and top always 0
  std::string m_strUrl; // opened when the text is clicked; empty: none
  std::string m_strTarget = "_new";
  std::int32_t m_nOutlineWidth = 0; // twips; 0: no outline
};

// The text resources of a project, in the order they were added.
class CTextLibrary {
public:
  // Takes the text.
  void Add(std::unique_ptr<CTextObject> text);
  // Ids compare as 16 bits. Null when absent.
  CTextObject* Find(int id) const { return FindElement(m_texts, id); }
  // 1 removed, 0 absent.
  int Remove(int id);
  // Takes the text of that id out and hands it over, with the index it stood at when index is
  // given; null when absent.
  std::unique_ptr<CTextObject> Take(int id, int* index = nullptr) { return TakeElement(m_texts, id, index); }
  // Puts a text in at index (held within 0..count): what Take took goes back where it was.
  void Insert(std::unique_ptr<CTextObject> text, int index) {
    InsertElement(m_texts, std::move(text), index);
  }
  void RemoveAll() { m_texts.clear(); }
  int GetCount() const { return static_cast<int>(m_texts.size()); }
  // Null when the index is out of range.
  CTextObject* GetAt(int index) const;

  // Whether a resource equal to text (CTextObject::IsSameResource) is present, and its id (-1
  // when none).
  bool Contains(const CTextObject& text) const { return FindEqual(text) != -1; }
  int FindEqual(const CTextObject& text) const;

private:
  std::vector<std::unique_ptr<CTextObject>> m_texts;
};
