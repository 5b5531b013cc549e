#pragma once

#include <QPainterPath>

class CTextObject;

// The outline of a text resource in the movie's coordinates (twips, y down, the text's bounds
// from (0, 0)), made the way the movie writer makes the text's shape: the installed face at
// the point size on the screen, each character's glyph at its kerned advance, the baseline a
// quarter of the bounds' height above the bottom, points cut to whole twips and splines
// through the midpoints of their control points. Empty when no face could be opened.
QPainterPath TextOutlinePath(const CTextObject& text);
