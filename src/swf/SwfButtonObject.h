#pragma once

#include "SwfActions.h"
#include "SwfShapeObject.h"
#include "SwfTag.h"

#include <array>
#include <cstdint>

// One BUTTONRECORD: which state shows which character, at what depth and transform.
struct CSwfButtonRecord {
  std::uint8_t m_nStateFlags = 0; // hit test 0x08, down 0x04, over 0x02, up 0x01
  std::uint16_t m_nCharacterId = 0;
  std::uint16_t m_nDepth = 1;
  CSwfMatrix m_matrix = CSwfMatrix::Identity();
  CSwfColorTransform m_colorTransform;

  void Write(CSwfBuffer& out) const;
};

// DefineButton2 with its four state records and one condition-action block.
class CSwfDefineButtonTag final : public CSwfCharacter {
public:
  CSwfDefineButtonTag(const std::array<CSwfButtonRecord, 4>& records, std::uint16_t conditionMask,
                      CSwfActionList actions)
      : m_records(records), m_nConditionMask(conditionMask), m_actions(std::move(actions)) {}
  void Write(CSwfBuffer& out) override;

private:
  std::array<CSwfButtonRecord, 4> m_records;
  std::uint16_t m_nConditionMask;
  CSwfActionList m_actions;
};

// A button: four state objects (up, over, down, hit; the same object may serve several) and
// actions that run on the union of the conditions they were added with. The transform and
// fade of the shape fields apply to the button's placement.
class CSwfButtonObject : public CSwfShapeObject {
public:
  // Conditions as numbered by callers; 6 is a release over the button.
  enum ECondition {
    kOverDownToIdle = 1,
    kIdleToOverDown = 2,
    kOutDownToIdle = 3,
    kOutDownToOverDown = 4,
    kOverDownToOutDown = 5,
    kOverDownToOverUp = 6,
    kOverUpToOverDown = 7,
    kOverUpToIdle = 8,
    kIdleToOverUp = 9,
  };

  CSwfButtonObject(int left, int top, int right, int bottom, CSwfObject* up, CSwfObject* over,
                   CSwfObject* down, CSwfObject* hit);

  // Adds the action; callers add every action before the button is first placed. A condition
  // outside 1 to 9 sets no bit.
  void AddAction(const CSwfActionSource* source, int condition);
  void Place(CSwfFrame* frame, CSwfMovie* movie) override;

  std::uint16_t GetConditionMask() const { return m_nConditionMask; }
  static std::uint16_t ConditionBit(int condition);

protected:
  void AddShapeRecords(CSwfShapeRecords& records) override;

private:
  std::array<CSwfObject*, 4> m_states;
  std::uint16_t m_nConditionMask = 0;
  CSwfActionList m_actions;
};
