#pragma once

#include "SwfRecords.h"
#include "SwfShapeRecords.h"
#include "SwfStyles.h"
#include "SwfTag.h"

// DefineShape3: character id, bounds, style arrays and shape records.
class CSwfDefineShapeTag final : public CSwfCharacter {
public:
  CSwfDefineShapeTag(const CSwfRect& bounds, CSwfShapeStyles styles);

  CSwfShapeRecords& Records() { return m_records; }
  const CSwfShapeStyles& Styles() const { return m_styles; }
  // The builder closes the records with AddEnd before the movie is saved.
  void Write(CSwfBuffer& out) override;

private:
  CSwfRect m_bounds;
  CSwfShapeStyles m_styles;
  CSwfShapeRecords m_records;
};
