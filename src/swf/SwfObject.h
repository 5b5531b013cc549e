#pragma once

#include "SwfRecords.h"

#include <optional>

class CSwfFrame;
class CSwfMovie;

// A display object: defined once (its definition tags go into the first frame that shows it)
// and placed in any number of frames at its depth.
class CSwfObject {
public:
  virtual ~CSwfObject() = default;

  // Emits the definition if it has not been emitted yet, then a PlaceObject2 unless
  // m_bDefineOnly is set.
  virtual void Place(CSwfFrame* frame, CSwfMovie* movie) = 0;
  // Appends a RemoveObject for the current character at the object's depth.
  virtual void Remove(CSwfFrame* frame, CSwfMovie* movie);
  virtual bool HasMatrix() const { return false; }
  virtual std::optional<CSwfMatrix> GetMatrix() const { return std::nullopt; }
  virtual std::optional<CSwfColorTransform> GetColorTransform() const { return std::nullopt; }

  int m_nDepth = 1;           // set by the caller; the writer never assigns depths
  int m_nId = -1;             // character id of the current definition
  bool m_bDefined = false;    // the definition tags have been emitted
  bool m_bDefineOnly = false; // Place emits the definition only (button states)

protected:
  // Appends a PlaceObject2 of the current character with the object's matrix and fade.
  void AddPlacement(CSwfFrame* frame) const;
};
