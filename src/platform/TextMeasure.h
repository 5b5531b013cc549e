#pragma once

#include "FontFace.h"

#include <string_view>

// The em height in twips of a font of the given point size on the screen: 20 times the
// pixel height MulDiv(pointSize, GetScreenDpi(), 72). Returns 0 when that is not a usable size
// (not positive, or larger than CFontFace::kMaxEmHeight).
int PointSizeToTwipEm(int pointSize);

// Measures one line of UTF-8 text as a text box shows it: the face at the point size on the
// screen, bold or not, italic or not; width and height in twips (see CFontFace::MeasureText).
// Returns false, with an empty extent, when no font could be opened; fallback (if given) tells
// whether the default face stood in for the face name.
bool MeasureTextBox(std::string_view faceName, int pointSize, bool bold, bool italic, std::string_view text,
                    CTextExtent& extent, bool* fallback = nullptr);
