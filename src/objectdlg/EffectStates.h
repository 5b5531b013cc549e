#pragma once

#include "model/ModelTypes.h"

// An object as the effect preview needs it: its placement on the canvas and its box.
struct CEffectObject {
  int m_nCanvasWidth = 460; // pixels
  int m_nCanvasHeight = 345;
  int m_nHAlign = 1; // EAlign
  int m_nVAlign = 1;
  int m_nX = 0; // pixels, with Defined
  int m_nY = 0;
  int m_nBoxWidth = 2000; // twips
  int m_nBoxHeight = 1000;
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  int m_nEffects = 516;
};

// One end of an effect, in twips on the canvas: the box's centre, its scale, its turn
// (degrees, clockwise) and its opacity (0..1).
struct CEffectState {
  double m_dCentreX = 0;
  double m_dCentreY = 0;
  double m_dWidth = 0; // the box's size at this end, scale applied (negative: mirrored)
  double m_dHeight = 0;
  double m_dRotation = 0;
  double m_dAlpha = 1;
};
struct CEffectStates {
  CEffectState m_start;
  CEffectState m_end;
};

// Where the object's effect starts and ends, as the movie animates it.
CEffectStates ComputeEffectStates(const CEffectObject& object);

// The state a fraction t (0 start .. 1 end) of the way through the effect: every value moves
// evenly from start to end, as the movie's tween moves it frame by frame.
CEffectState InterpolateEffectState(const CEffectStates& states, double t);
