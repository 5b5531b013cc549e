/*
 * Keeps a path as a list of entries and replays it into shape records when the shape is defined.
 * The constructor stores the start point as a move, so the list is never empty and AddShapeRecords
 * can take its front entry. Each later append runs UpdateBounds over the whole list.
 */
#include "SwfPathObject.h"

#include <algorithm>

CSwfPathObject::CSwfPathObject(int startX, int startY) : CSwfShapeObject(startX, startY, startX, startY) {
  m_entries.reserve(8);
  m_entries.push_back({Entry::Move, startX, startY});
}

void CSwfPathObject::LineTo(int dx, int dy) {
  m_entries.push_back({Entry::Line, dx, dy});
  UpdateBounds();
}

void CSwfPathObject::MoveTo(int x, int y) {
  m_entries.push_back({Entry::Move, x, y});
  UpdateBounds();
}

void CSwfPathObject::UpdateBounds() {
  // (x, y) is the running pen position. A move to (100, 100) followed by a line of (50, -20) ends
  // at (150, 80), which gives the bounds 100, 80, 150, 100.
  int x = 0, y = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool first = true;
  for (const Entry& entry : m_entries) {
    if (entry.m_nKind == Entry::Move) {
      x = entry.m_nX;
      y = entry.m_nY;
    } else {
      x += entry.m_nX;
      y += entry.m_nY;
    }
    // The first point seeds all four sides; starting from the zeros above would pull the origin
    // into the box.
    if (first) {
      left = right = x;
      top = bottom = y;
      first = false;
    } else {
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  SetBounds(left, top, right, bottom);
}

void CSwfPathObject::AddShapeRecords(CSwfShapeRecords& records) {
  AddFirstMove(records, m_entries.front().m_nX, m_entries.front().m_nY);
  for (std::size_t i = 1; i < m_entries.size(); ++i) {
    const Entry& entry = m_entries[i];
    if (entry.m_nKind == Entry::Move)
      records.AddMoveTo(entry.m_nX, entry.m_nY);
    else
      records.AddStraightEdge(entry.m_nX, entry.m_nY);
  }
  records.AddEnd();
}
