#pragma once

#include "swf/SwfObject.h"

#include <cstdint>
#include <map>
#include <memory>

// While a movie is written: the writer object made for each resource id (16 bits). The map
// owns its objects; putting a new object under an id already present deletes the old one.
// Frames of the movie being written point at these objects, so the map must outlive the save.
class CFOLibrary {
public:
  // Returns the object now stored (null when object is null: the id is then absent).
  CSwfObject* Put(int id, std::unique_ptr<CSwfObject> object);
  // Null when absent.
  CSwfObject* Lookup(int id) const;
  void RemoveAll() { m_objects.clear(); }
  int GetCount() const { return static_cast<int>(m_objects.size()); }

private:
  std::map<std::uint16_t, std::unique_ptr<CSwfObject>> m_objects;
};
