/*
 * Turns a movie timeline into place and remove events in frame order, then replays them to tell
 * which objects stand at a given frame. The constructor makes the events, a single placement for a
 * still instance or one per frame for a linked one, and sorts them. ObjectsAt keeps a cursor and
 * the current objects between calls, so moving forward applies just the new events while moving
 * back starts over. Values become twips and 16.16 fixed point as the events are made.
 */
#include "render/DisplayList.h"

#include "model/MovieTimelineData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int kTwips = 20;
constexpr int kFixedOne = 65536;

// Toward zero, held within int, NaN as 0: the movie writer's rounding of placement values.
int TowardZero(double value) {
  if (std::isnan(value))
    return 0;
  // Clamped before the cast, because converting an out-of-range double to int is undefined.
  return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

int PixelsToTwips(double pixels) {
  // The fraction goes before scaling, so positions land on whole pixels: 10.7 gives 10, then 200
  // twips, not 214.
  return TowardZero(static_cast<double>(TowardZero(pixels)) * kTwips);
}

// A state in the file's values, its parts already stepped (single precision) where linked.
CPlacedObject Placed(const CFOInstance& in, float x, float y, float rotation, float scaleX, float scaleY,
                     float alpha) {
  CPlacedObject placed;
  placed.m_nDepth = in.m_nDepth;
  placed.m_nResourceId = in.m_nResourceId;
  placed.m_nX = PixelsToTwips(x);
  placed.m_nY = PixelsToTwips(y);
  // A factor of 65536 makes 1.5 into 98304; scales are treated alike, so 1.0 is stored as 65536.
  placed.m_nRotation = TowardZero(static_cast<double>(rotation) * kFixedOne);
  placed.m_nScaleX = TowardZero(static_cast<double>(scaleX) * kFixedOne);
  placed.m_nScaleY = TowardZero(static_cast<double>(scaleY) * kFixedOne);
  placed.m_nAlpha = TowardZero(alpha);
  return placed;
}

CPlacedObject Placed(const CFOInstance& in, const CFOState& s) {
  return Placed(in, static_cast<float>(s.m_nX), static_cast<float>(s.m_nY), s.m_fRotation, s.m_fScaleX,
                s.m_fScaleY, static_cast<float>(s.m_nAlpha));
}

} // namespace

CDisplayList::CDisplayList(const CMovieTimeline& timeline, const std::function<bool(int)>& isVisual) {
  const int lastFrame = timeline.LastFrame();
  const CFOInstanceLibrary& instances = timeline.m_instances;
  for (int i = 0; i < instances.GetCount(); ++i) {
    const CFOInstance& in = *instances.GetAt(i);
    if (in.m_nStartFrame < 0 || in.m_nStartFrame >= kMaxMovieFrames || !isVisual(in.m_nResourceId))
      continue;
    // With no next instance the state holds still: one placement, and at most one removal at the
    // end frame.
    if (in.m_link.m_nNextInstance == -1) {
      Add(in.m_nStartFrame, true, Placed(in, in.m_state));
      const std::int64_t end = in.m_nEndFrame;
      // A last placement of a frame or less stays to the end of the movie.
      const bool lastShort = end - in.m_nStartFrame <= 1 && end >= lastFrame;
      // An end of -1 means no removal. With start 10, end 11 and last frame 11 the object also
      // stays; with last frame 20 it is removed at 11.
      if (end != -1 && !lastShort && end < kMaxMovieFrames)
        Add(static_cast<int>(end), false, Placed(in, in.m_state));
      continue;
    }
    const CFOInstance* next = instances.GetAt(in.m_link.m_nNextInstance);
    // A link to a missing instance, or to one that does not start later, yields no events; this
    // also keeps d above zero for the division below.
    if (next == nullptr || next->m_nStartFrame <= in.m_nStartFrame)
      continue;
    // One placement a frame, each taken away again the frame after (but for the last frame of
    // the movie), stepping towards the next state in single precision.
    const int start = in.m_nStartFrame;
    const float d = static_cast<float>(static_cast<std::int64_t>(next->m_nStartFrame) - start);
    const CFOState& a = in.m_state;
    const CFOState& b = next->m_state;
    auto lerp = [](float from, float to, float r) { return from + (to - from) * r; };
    // From start 10 to a next start of 14, d is 4 and r runs 0, 0.25, 0.5, 0.75 on frames 10 to
    // 13, so x from 100 to 200 gives 100, 125, 150, 175. The next state itself, r = 1, is left to
    // that instance's own turn.
    for (float k = 0; k < d; k += 1.0f) {
      const int frame = TowardZero(static_cast<double>(start) + k);
      if (frame >= kMaxMovieFrames)
        break;
      const float r = k / d;
      const CPlacedObject placed =
          Placed(in, lerp(static_cast<float>(a.m_nX), static_cast<float>(b.m_nX), r),
                 lerp(static_cast<float>(a.m_nY), static_cast<float>(b.m_nY), r),
                 lerp(a.m_fRotation, b.m_fRotation, r), lerp(a.m_fScaleX, b.m_fScaleX, r),
                 lerp(a.m_fScaleY, b.m_fScaleY, r),
                 lerp(static_cast<float>(a.m_nAlpha), static_cast<float>(b.m_nAlpha), r));
      Add(frame, true, placed);
      if (lastFrame > static_cast<double>(start) + k)
        Add(TowardZero(static_cast<double>(start) + k + 1), false, placed);
    }
  }
  // Stability matters: within a stepped run, the removal of the previous step was added before the
  // new placement of the same frame. Swapped, the placement would find its depth taken and the
  // removal would then empty it.
  std::stable_sort(m_events.begin(), m_events.end(),
                   [](const CEvent& x, const CEvent& y) { return x.m_nFrame < y.m_nFrame; });
}

// Appends without ordering, so it must be called before the constructor's sort.
void CDisplayList::Add(int frame, bool place, const CPlacedObject& object) {
  m_events.push_back({frame, place, object});
}

std::vector<CPlacedObject> CDisplayList::ObjectsAt(int frame) {
  // Events cannot be undone, so an earlier frame clears the objects and replays from the first
  // event.
  if (frame < m_nFrame) {
    m_shown.clear();
    m_nNext = 0;
  }
  m_nFrame = frame;
  for (; m_nNext < m_events.size() && m_events[m_nNext].m_nFrame <= frame; ++m_nNext) {
    const CEvent& e = m_events[m_nNext];
    // A placement at an occupied depth is ignored, and the object already there stays. A removal
    // goes by depth alone, whichever instance put the object there.
    if (e.m_bPlace)
      m_shown.try_emplace(e.m_object.m_nDepth, e.m_object);
    else
      m_shown.erase(e.m_object.m_nDepth);
  }
  std::vector<CPlacedObject> shown;
  shown.reserve(m_shown.size());
  for (const auto& [depth, object] : m_shown)
    shown.push_back(object);
  return shown;
}

// Works from the events, not the replay, so it leaves the cursor alone. It includes each step of a
// linked instance, and placements ObjectsAt would ignore because their depth was taken.
std::vector<CPlacedObject> CDisplayList::AllPlacements() const {
  std::vector<CPlacedObject> all;
  for (const CEvent& e : m_events)
    if (e.m_bPlace)
      all.push_back(e.m_object);
  return all;
}
