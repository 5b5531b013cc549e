#pragma once

#include "model/ModelTypes.h"

#include <string>
#include <string_view>
#include <vector>

// The lists of the font dialog: the installed faces, their styles and sizes, the colours and
// the scripts, all as the texts a saved font configuration keeps.

// One installed family with outlines (TrueType or OpenType), and the scripts it covers.
struct CInstalledFace {
  std::string m_strFamily;
  std::vector<std::string> m_scripts; // script names as ScriptTexts() gives them
};
// The installed outline families through fontconfig, sorted without regard to case, each once.
std::vector<CInstalledFace> ListFontFaces();

// The styles a movie's text can have: "Regular", "Italic", "Bold", "Bold Italic" (a face
// without its own bold or italic is made bolder or slanted).
std::vector<std::string> FontStyleTexts();
std::string FontStyleText(int weight, bool italic);
// False for a style not in the list.
bool ParseFontStyle(std::string_view style, int& weight, bool& italic);

std::vector<std::string> FontSizeTexts(); // "8" .. "72"

// The colour list: the sixteen basic colours by name.
struct CNamedColour {
  const char* m_pName;
  COLORREF m_crColour; // 0x00BBGGRR
};
const std::vector<CNamedColour>& FontColours();
// The name of a listed colour; "" for any other.
std::string ColourName(COLORREF colour);

// "Western" first, then the others a face may cover.
std::vector<std::string> ScriptTexts();

// The logical height of a font of that many points on the screen: minus the character height
// in pixels.
int FontHeightOfPoints(int points);

// Selecting by text: the first item that begins with text, letter case ignored; -1 for none
// (and for an empty text).
int FindItemByPrefix(const std::vector<std::string>& items, std::string_view text);
