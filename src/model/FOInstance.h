#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The look of an object at one instant of the timeline.
class CFOState {
public:
  CFOState() = default;
  // Uniform scale: m_fScale, m_fScaleX and m_fScaleY all take scale.
  CFOState(int x, int y, float scale, float rotation, int alpha);
  // Separate scales: m_fScale keeps its initial 1.0.
  CFOState(int x, int y, float scaleX, float scaleY, float rotation, int alpha);

  std::int32_t m_nReserved = 0; // kept in the project file only
  std::int32_t m_nAlpha = 100;  // opacity in percent
  float m_fRotation = 0.0f;     // degrees, clockwise positive
  float m_fScale = 1.0f;        // uniform scale; kept, not used by the writer
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  std::int32_t m_nX = 0; // pixels from the canvas's left edge
  std::int32_t m_nY = 0; // pixels from the canvas's top edge
};

// The link from one instance to the next key instance.
class CTweenData {
public:
  CTweenData() = default;
  CTweenData(int tween, int nextInstance) : m_nNextInstance(nextInstance), m_nTween(tween) {}

  std::int32_t m_nNextInstance = -1; // index in the instance library of the end state; -1 none
  std::int32_t m_nTween = -1;        // index in the tween library; -1 none
};

// One placement of a picture, text or sound on the timeline.
class CFOInstance {
public:
  std::int32_t m_nEndFrame = -1; // frame at which the object is removed; -1 never
  std::int32_t m_nDepth = -1;    // higher is in front
  std::int32_t m_nStartFrame = -1;
  std::int32_t m_nResourceId = -1;
  CFOState m_state;  // the look at m_nStartFrame
  CTweenData m_link; // with a next instance: changes linearly up to that instance's start
};

// The timeline placements, in the order they were added.
class CFOInstanceLibrary {
public:
  // Takes the instance; returns its index.
  int Add(std::unique_ptr<CFOInstance> instance);
  // Null when the index is out of range.
  CFOInstance* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(m_instances.size()); }
  void RemoveAll() { m_instances.clear(); }

private:
  std::vector<std::unique_ptr<CFOInstance>> m_instances;
};
