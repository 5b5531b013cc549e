#pragma once

#include <string>
#include <string_view>

// The installed face chosen for a face name, weight and slant.
struct CFontMatch {
  std::string m_strFile;   // the font file
  int m_nIndex = 0;        // face index within the file
  std::string m_strFamily; // the family name of the chosen face
  // No installed face answers to the name, not even through an alias or a substitute, and the
  // default face stands in for it.
  bool m_bFallback = false;
  // The chosen face lacks the weight or slant asked for, so its outlines are to be made
  // bolder or slanted.
  bool m_bEmbolden = false;
  bool m_bTransform = false;
  double m_transform[4] = {1.0, 0.0, 0.0, 1.0}; // xx, xy, yx, yy
};

// Finds the face for a name. fontconfig resolves the name and its metric-compatible aliases;
// a name it cannot place goes through a small table of substitutes for common faces; anything
// else gets the default face with m_bFallback set. An empty name asks for the default face.
// Returns false only when no font is installed at all. Safe to call from any thread.
bool MatchFont(std::string_view faceName, bool bold, bool italic, CFontMatch& match);

// The face name standing in for unknown names.
inline constexpr std::string_view kDefaultFontFace = "Arial";
