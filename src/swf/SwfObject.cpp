/*
 * Turns an object's current id and depth into placement and removal tags; define the object first,
 * since the initial id of -1 would be cast to 65535.
 */
#include "SwfObject.h"

#include "SwfFrame.h"
#include "SwfPlaceTags.h"

#include <memory>

void CSwfObject::Remove(CSwfFrame* frame, CSwfMovie*) {
  frame->AddTag(std::make_unique<CSwfRemoveObjectTag>(static_cast<std::uint16_t>(m_nId),
                                                      static_cast<std::uint16_t>(m_nDepth)));
}

void CSwfObject::AddPlacement(CSwfFrame* frame) const {
  frame->AddTag(std::make_unique<CSwfPlaceObjectTag>(
      static_cast<std::uint16_t>(m_nDepth), static_cast<std::uint16_t>(m_nId),
      HasMatrix() ? GetMatrix() : std::nullopt, GetColorTransform()));
}
