#pragma once

#include "model/SDAObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a copy of a page takes over from it: all the project file keeps of a page but its
// objects. A value added here is copied by Clone and by the album's CopyPage alike.
struct SPageValues {
  std::int32_t m_nFlags = 0;
  std::string m_strSoundFile;               // page sound file as entered
  std::vector<std::uint8_t> m_strSoundData; // page sound bytes of older project files
  std::string m_strReserved1;
  std::string m_strReserved2;
  double m_dDuration = 5.0; // seconds
  std::int32_t m_nSoundId = -1;
};

// One page of the album: its objects (the first in front), its sound and its duration.
class CSDAFrame : public SPageValues {
public:
  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  // Null when the index is out of range.
  CSDAObject* GetObject(int index) const;
  // Takes the object; returns its index (-1 for no object).
  int AddObject(std::unique_ptr<CSDAObject> object);
  // Takes the object off the page and hands it to the caller; null when out of range.
  std::unique_ptr<CSDAObject> RemoveObjectAt(int index);
  // Swap with the object before / after; false, nothing changed, at the ends or out of range.
  bool MoveObjectUp(int index);
  bool MoveObjectDown(int index);
  // The album the page belongs to, given to each of its objects (now and as they are added).
  void SetOwner(CSDAData* owner);
  CSDAData* GetOwner() const { return m_pOwner; }
  // Takes over the values of page; this page's objects, album and sound-length matching stay.
  void CopyValuesFrom(const SPageValues& page) { static_cast<SPageValues&>(*this) = page; }
  // A page of the same values, sound-length matching and album, with a copy of each object.
  std::unique_ptr<CSDAFrame> Clone() const;

  std::vector<std::unique_ptr<CSDAObject>> m_objects;
  std::int32_t m_bMatchSoundLength = 0; // not kept in the project file

private:
  CSDAData* m_pOwner = nullptr;
};
