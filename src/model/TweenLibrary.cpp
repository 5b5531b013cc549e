/*
 * Stores tween records by position; an index from Add holds until RemoveAll, as records are only
 * appended.
 */
#include "model/TweenLibrary.h"

int CTweenLibrary::Add(std::unique_ptr<CTweenObject> tween) {
  m_tweens.push_back(std::move(tween));
  return GetCount() - 1;
}

CTweenObject* CTweenLibrary::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_tweens[static_cast<std::size_t>(index)].get() : nullptr;
}
