/*
 * Finds both ends of an object's effect by running the movie's own animation code on a temporary
 * object, then blends between them for any moment in between. ComputeEffectStates reads the first
 * two timeline instances as start and end, and InterpolateEffectState works on that pair alone.
 * Nothing is kept between calls.
 */
#include "objectdlg/EffectStates.h"

#include "model/FOInstance.h"
#include "model/MovieTimelineData.h"
#include "model/SDAData.h"
#include "model/SDAObject.h"

#include <algorithm>
#include <memory>

namespace {

// An object of a given box size: placed and animated by the same code as the movie's objects.
class CPreviewObject : public CSDAObject {
public:
  CPreviewObject(int width, int height) : CSDAObject(kPicture), m_nWidth(width), m_nHeight(height) {}
  std::unique_ptr<CSDAObject> Clone() const override { return std::make_unique<CPreviewObject>(*this); }
  // Reports the fixed size given at construction and ignores the owner, so no picture or text has
  // to exist for the box to be measured.
  void MeasureBox(const CSDAData* /*owner*/, std::int32_t& width, std::int32_t& height) const override {
    width = m_nWidth;
    height = m_nHeight;
  }

private:
  int m_nWidth;
  int m_nHeight;
};

// Turns a timeline state into twips, 20 to the pixel. With m_nX 100 and width 2000 the centre is
// 100 * 20 + 1000 = 3000; a scale of 0.5 makes the width 1000 and leaves the centre at 3000.
CEffectState StateOf(const CFOState& state, int width, int height) {
  CEffectState out;
  // The movie scales and turns about the centre of the box placed at the state's corner.
  out.m_dCentreX = state.m_nX * 20.0 + width / 2.0;
  out.m_dCentreY = state.m_nY * 20.0 + height / 2.0;
  out.m_dWidth = width * static_cast<double>(state.m_fScaleX);
  out.m_dHeight = height * static_cast<double>(state.m_fScaleY);
  out.m_dRotation = state.m_fRotation;
  out.m_dAlpha = state.m_nAlpha / 100.0;
  return out;
}

} // namespace

CEffectStates ComputeEffectStates(const CEffectObject& object) {
  CSDAData album;
  album.m_nCanvasWidth = object.m_nCanvasWidth;
  album.m_nCanvasHeight = object.m_nCanvasHeight;
  CPreviewObject preview(object.m_nBoxWidth, object.m_nBoxHeight);
  preview.m_nHAlign = object.m_nHAlign;
  preview.m_nVAlign = object.m_nVAlign;
  preview.m_nX = object.m_nX;
  preview.m_nY = object.m_nY;
  preview.m_fScaleX = object.m_fScaleX;
  preview.m_fScaleY = object.m_fScaleY;
  preview.UnpackEffects(object.m_nEffects);

  CMovieTimeline timeline;
  preview.AddToTimeline(timeline, &album, 1, 2, 1);
  CEffectStates states;
  // Without two instances there is nothing to read as an end, so the caller gets the default
  // states: zero-sized, opaque boxes at the origin.
  if (timeline.m_instances.GetCount() < 2)
    return states;
  states.m_start = StateOf(timeline.m_instances.GetAt(0)->m_state, object.m_nBoxWidth, object.m_nBoxHeight);
  states.m_end = StateOf(timeline.m_instances.GetAt(1)->m_state, object.m_nBoxWidth, object.m_nBoxHeight);
  return states;
}

CEffectState InterpolateEffectState(const CEffectStates& states, double t) {
  const double f = std::clamp(t, 0.0, 1.0);
  const auto mix = [f](double a, double b) { return a + (b - a) * f; };
  const CEffectState& a = states.m_start;
  const CEffectState& b = states.m_end;
  CEffectState state;
  state.m_dCentreX = mix(a.m_dCentreX, b.m_dCentreX);
  state.m_dCentreY = mix(a.m_dCentreY, b.m_dCentreY);
  state.m_dWidth = mix(a.m_dWidth, b.m_dWidth);
  state.m_dHeight = mix(a.m_dHeight, b.m_dHeight);
  // The turn is mixed as a plain number, not by the shortest way round: from 0 to 360 degrees, t =
  // 0.25 gives 90.
  state.m_dRotation = mix(a.m_dRotation, b.m_dRotation);
  state.m_dAlpha = mix(a.m_dAlpha, b.m_dAlpha);
  return state;
}
