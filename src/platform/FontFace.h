#pragma once

#include "GlyphOutline.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The size of a run of text in device units.
struct CTextExtent {
  int m_nWidth = 0;
  int m_nHeight = 0;
};

// One installed font face opened at one size: glyph outlines, advances and text measures, all
// in device units, computed from the unhinted outlines. The em is as many device units as asked
// for; the writer asks for twips, 20 per pixel.
//
// A face may be created on any thread but is used by one thread at a time.
class CFontFace {
public:
  static constexpr int kMaxEmHeight = 32767;

  CFontFace();
  ~CFontFace();
  CFontFace(CFontFace&& other) noexcept;
  CFontFace& operator=(CFontFace&& other) noexcept;

  // Opens the face for a name (see MatchFont) at an em of emHeight device units, 1 to
  // kMaxEmHeight, weight 700 when bold and 400 otherwise. Returns false, leaving the face
  // closed, when there is no font or it cannot be loaded at that size.
  bool Open(std::string_view faceName, int emHeight, bool bold, bool italic);
  void Close();

  bool IsOpen() const;
  // No installed face answers to the name asked for, and the default face stands in.
  bool IsFallback() const;
  // The family of the face in use.
  const std::string& GetFamilyName() const;
  int GetEmHeight() const;
  // The font's ascent and descent: usWinAscent and usWinDescent of its OS/2 table scaled to the
  // em, each rounded; the face's ascender and descender where it has no such table.
  int GetAscent() const;
  int GetDescent() const;

  // The outline of the glyph for a character. Fails, with a sentence saying why in error, when
  // the face has no glyph for the character or the glyph has no usable outline. Outlines are
  // oriented with filled areas on the right of each contour, whatever the font format.
  bool GetGlyphOutline(char32_t codepoint, CGlyphOutline& outline, std::string& error);

  // One advance per character of the text as shaped (kerning on, ligatures off): entry k is the
  // distance from character k to character k + 1. Characters that shaping merged into an
  // earlier one advance by 0. Advances are rounded along the line, so their sum stays within
  // half a unit of the exact width. Fails with zero advances when the face is not open.
  bool GetCharacterAdvances(std::u32string_view text, std::vector<int>& advances);

  // What a single-line measure of the text gives: the width is the sum of each character's
  // rounded advance without kerning, the height the font's ascent plus descent.
  CTextExtent MeasureText(std::u32string_view text);

private:
  struct CImpl;
  std::unique_ptr<CImpl> m_impl;
};
