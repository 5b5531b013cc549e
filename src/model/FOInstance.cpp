/*
 * Builds timeline states and stores placements in a vector, where a placement is known by its
 * index.
 */
#include "model/FOInstance.h"

CFOState::CFOState(int x, int y, float scale, float rotation, int alpha)
    : m_nAlpha(alpha), m_fRotation(rotation), m_fScale(scale), m_fScaleX(scale), m_fScaleY(scale), m_nX(x),
      m_nY(y) {}

CFOState::CFOState(int x, int y, float scaleX, float scaleY, float rotation, int alpha)
    : m_nAlpha(alpha), m_fRotation(rotation), m_fScaleX(scaleX), m_fScaleY(scaleY), m_nX(x), m_nY(y) {}

// The index stays valid until RemoveAll, as nothing else shortens or reorders the vector.
int CFOInstanceLibrary::Add(std::unique_ptr<CFOInstance> instance) {
  m_instances.push_back(std::move(instance));
  return GetCount() - 1;
}

CFOInstance* CFOInstanceLibrary::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_instances[static_cast<std::size_t>(index)].get() : nullptr;
}
