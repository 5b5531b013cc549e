#pragma once

#include "SwfShapeObject.h"
#include "platform/GlyphOutline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CFontFace;

// One line of text drawn from glyph outlines as a single DefineShape3 with the usual fill and
// line styles. The text starts at the left of the bounds with its baseline a quarter of the
// bounds' height above the bottom. The font is the installed face for the name at the point
// size on the screen (GetScreenDpi), its em in twips; characters are drawn by their Unicode
// code points, each advanced by the kerned advances of the whole line.
class CSwfTextObject : public CSwfShapeObject {
public:
  CSwfTextObject(int left, int top, int right, int bottom, std::string fontFace, std::string text,
                 int pointSize, bool bold, bool italic, std::uint32_t color);
  ~CSwfTextObject() override;

  std::string m_strFontFace;
  std::string m_strText; // UTF-8
  int m_nPointSize;
  bool m_bBold;
  bool m_bItalic;
  std::uint32_t m_nColor; // kept with the text; the fill style decides what is drawn

protected:
  void AddShapeRecords(CSwfShapeRecords& records) override;

  // The font lookups of one definition. Tests replace them to draw outlines of their own.
  // OpenFont opens the face at an em of emHeight twips and names the family in fallbackFamily
  // when the face name is not installed and another face stands in.
  virtual bool OpenFont(int emHeight, std::string& fallbackFamily);
  virtual bool GetAdvances(std::u32string_view text, std::vector<int>& advances);
  virtual bool GetGlyphOutline(char32_t codepoint, CGlyphOutline& outline, std::string& error);
  virtual void CloseFont();

private:
  void AddGlyph(CSwfShapeRecords& records, const CGlyphOutline& outline, std::int64_t penX,
                std::int64_t baselineOffset) const;

  std::unique_ptr<CFontFace> m_font;
  bool m_bFallbackReported = false; // a missing face is reported once per text object
};
