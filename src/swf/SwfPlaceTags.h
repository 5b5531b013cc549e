#pragma once

#include "SwfRecords.h"
#include "SwfTag.h"

#include <cstdint>
#include <optional>

// PlaceObject2 as the writer uses it: always a fresh placement of a character at a depth,
// with an optional matrix and colour transform.
class CSwfPlaceObjectTag final : public CSwfTag {
public:
  CSwfPlaceObjectTag(std::uint16_t depth, std::uint16_t characterId, std::optional<CSwfMatrix> matrix,
                     std::optional<CSwfColorTransform> colorTransform)
      : m_nDepth(depth), m_nCharacterId(characterId), m_matrix(matrix), m_colorTransform(colorTransform) {}
  void Write(CSwfBuffer& out) override;

private:
  std::uint16_t m_nDepth;
  std::uint16_t m_nCharacterId;
  std::optional<CSwfMatrix> m_matrix;
  std::optional<CSwfColorTransform> m_colorTransform;
};

class CSwfRemoveObjectTag final : public CSwfTag {
public:
  CSwfRemoveObjectTag(std::uint16_t characterId, std::uint16_t depth)
      : m_nCharacterId(characterId), m_nDepth(depth) {}
  void Write(CSwfBuffer& out) override;

private:
  std::uint16_t m_nCharacterId;
  std::uint16_t m_nDepth;
};
