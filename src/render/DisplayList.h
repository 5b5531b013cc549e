#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

class CMovieTimeline;

// A picture or text as the movie shows it in a frame: its place in the values the movie file
// carries for the placement.
struct CPlacedObject {
  int m_nDepth = 0;
  int m_nResourceId = -1;
  int m_nX = 0; // translation, twips
  int m_nY = 0;
  int m_nRotation = 0;     // degrees, 16.16 fixed point
  int m_nScaleX = 0x10000; // 16.16 fixed point
  int m_nScaleY = 0x10000;
  int m_nAlpha = 100; // opacity in percent

  bool operator==(const CPlacedObject&) const = default;
};

// The objects on the stage frame by frame, as a player builds them from the placements and
// removals the movie writer makes of the timeline: a linked placement is placed anew at every
// frame with its state stepped linearly towards the next one, a placement on a depth in use
// is ignored, and a removal empties the depth. Only the resources isVisual accepts take part
// (sounds have no picture).
class CDisplayList {
public:
  CDisplayList(const CMovieTimeline& timeline, const std::function<bool(int resourceId)>& isVisual);

  // Moves to the frame (from the start when it lies before the present one) and returns the
  // objects shown, back to front.
  std::vector<CPlacedObject> ObjectsAt(int frame);
  // Every placement the movie makes, for the largest size each resource is shown at.
  std::vector<CPlacedObject> AllPlacements() const;

private:
  struct CEvent {
    int m_nFrame;
    bool m_bPlace; // else a removal of the depth
    CPlacedObject m_object;
  };

  void Add(int frame, bool place, const CPlacedObject& object);

  std::vector<CEvent> m_events; // in the order the frames take them
  std::map<int, CPlacedObject> m_shown;
  std::size_t m_nNext = 0; // the first event not applied
  int m_nFrame = -1;       // the frame m_shown holds
};
