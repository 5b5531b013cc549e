#pragma once

#include <QTransform>

struct CPlacedObject;

// The matrix the movie writer gives a placement of an object whose bounds are (0, 0) to
// (right, bottom) twips: its rotation and scale about the centre of the bounds, then its
// translation, in the file's fixed-point values; from the object's twips to the stage's.
QTransform PlacementMatrix(const CPlacedObject& placed, int right, int bottom);
