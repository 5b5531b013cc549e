/*
 * Stores and finds writer objects by resource id.
 */
#include "model/FOLibrary.h"

CSwfObject* CFOLibrary::Put(int id, std::unique_ptr<CSwfObject> object) {
  // Cut to 16 bits here as in Lookup, so 65537 and 1 name the same slot.
  const auto key = static_cast<std::uint16_t>(id);
  if (!object) {
    m_objects.erase(key);
    return nullptr;
  }
  auto& slot = m_objects[key];
  slot = std::move(object); // deletes the object that was there
  return slot.get();
}

CSwfObject* CFOLibrary::Lookup(int id) const {
  const auto it = m_objects.find(static_cast<std::uint16_t>(id));
  return it == m_objects.end() ? nullptr : it->second.get();
}
