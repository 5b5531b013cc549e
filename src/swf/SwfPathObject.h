#pragma once

#include "SwfShapeObject.h"

#include <vector>

// A path of straight lines and moves from a start point. Its bounds always hold every point.
class CSwfPathObject : public CSwfShapeObject {
public:
  struct Entry {
    enum EKind { Move, Line } m_nKind;
    int m_nX; // absolute for a move, relative to the previous point for a line
    int m_nY;
  };

  CSwfPathObject(int startX, int startY);

  void LineTo(int dx, int dy);
  void MoveTo(int x, int y);
  const std::vector<Entry>& Entries() const { return m_entries; }

protected:
  void AddShapeRecords(CSwfShapeRecords& records) override;

private:
  void UpdateBounds();

  std::vector<Entry> m_entries;
};
