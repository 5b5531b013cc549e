#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A tween record. Every tween the program makes is (1, 1, 0); the writer interpolates
// linearly whatever the record says, and the records are only kept in the project file.
class CTweenObject {
public:
  CTweenObject() = default;
  CTweenObject(int param1, int param2, int param3)
      : m_nParam1(param1), m_nParam2(param2), m_nParam3(param3) {}

  std::int32_t m_nParam1 = 1;
  std::int32_t m_nParam2 = 1;
  std::int32_t m_nParam3 = 0;
};

// The tween records, in the order they were added.
class CTweenLibrary {
public:
  // Takes the tween; returns its index.
  int Add(std::unique_ptr<CTweenObject> tween);
  // Null when the index is out of range.
  CTweenObject* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(m_tweens.size()); }
  void RemoveAll() { m_tweens.clear(); }

private:
  std::vector<std::unique_ptr<CTweenObject>> m_tweens;
};
