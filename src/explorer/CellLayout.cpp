/*
 * Computes grid positions and list edits for the thumbnail panes without touching any widget. Each
 * change comes in two steps: a Plan function reads the cells and returns numbers, and the matching
 * Apply function carries them out on the same, unchanged list. The first empty cell is the pivot
 * throughout, as it marks where the leading run of pictures ends.
 */
#include "explorer/CellLayout.h"

#include <algorithm>

namespace {
// Rounds up for a >= 0 and b > 0: 5 pictures in 4 columns need (5 + 3) / 4 = 2 rows.
int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}
} // namespace

int FirstEmptyCell(const std::vector<std::string>& cells) {
  const auto it =
      std::find_if(cells.begin(), cells.end(), [](const std::string& cell) { return cell.empty(); });
  return static_cast<int>(it - cells.begin());
}

SCellLayout PlanLayout(const std::vector<std::string>& cells, int nSize, int nWidth, int nHeight,
                       bool bAlbum) {
  SCellLayout layout;
  const int s = std::max(1, nSize);
  const int n = static_cast<int>(cells.size());
  const int k = FirstEmptyCell(cells);
  const int c = std::max(1, nWidth / s);
  int r = CeilDiv(k, c);
  // Too few rows to fill the height: take the rows that fit whole. With size 100, width 450,
  // height 350 and 5 pictures, c is 4 and r goes from 2 to 3, so an album of 5 cells gains 12 - 5
  // = 7 empty ones.
  if (r * s < nHeight)
    r = nHeight / s;
  layout.m_nColumns = c;

  bool bExtraRow = false;
  if (bAlbum) {
    const int g = r * c;
    const bool bHasEmpty = k < n;
    if (g == n && !bHasEmpty) {
      layout.m_nAddEmpty = c;
      bExtraRow = true;
    } else if (g == k) {
      // The pictures end a full grid: one row of empty cells follows them, and only one, so
      // laying out again changes nothing.
      const int wanted = k + c;
      if (n < wanted)
        layout.m_nAddEmpty = wanted - n;
      else
        layout.m_nRemoveFirstEmpty = n - wanted;
      bExtraRow = true;
    } else if (g < n) {
      // Exactly c cells from the first empty one to the end are left alone, even beyond the grid.
      if (k != n - c) {
        const int empties = static_cast<int>(std::count(cells.begin(), cells.end(), std::string()));
        // Capped by the empty cells there are, so that no picture is ever counted for removal.
        layout.m_nRemoveFirstEmpty = std::min(n - g, empties);
      }
    } else {
      layout.m_nAddEmpty = g - n;
    }
  }
  layout.m_nScrollWidth = c * s;
  layout.m_nScrollHeight = CeilDiv(k, c) * s + 40 + (bExtraRow ? s : 0);
  return layout;
}

void ApplyLayout(std::vector<std::string>& cells, const SCellLayout& layout) {
  for (int i = 0; i < layout.m_nRemoveFirstEmpty; ++i) {
    // Searched anew each time, since erasing moves the later cells.
    const int k = FirstEmptyCell(cells);
    if (k >= static_cast<int>(cells.size()))
      break;
    cells.erase(cells.begin() + k);
  }
  cells.insert(cells.end(), static_cast<std::size_t>(std::max(0, layout.m_nAddEmpty)), std::string());
}

int CellX(int nIndex, int nColumns, int nSize) {
  return kCellLeft + (nIndex % std::max(1, nColumns)) * nSize;
}
int CellY(int nIndex, int nColumns, int nSize) {
  return kCellTop + (nIndex / std::max(1, nColumns)) * nSize;
}

int CellAt(int nX, int nY, int nCount, int nColumns, int nSize) {
  // Division rounds toward zero, so without this test a point just left of or above the grid would
  // count as column or row 0.
  if (nSize <= 0 || nX < kCellLeft || nY < kCellTop)
    return -1;
  const int column = (nX - kCellLeft) / nSize;
  if (column >= std::max(1, nColumns))
    return -1;
  // With size 100 and 4 columns, the point (250, 160) is column 2, row 1, hence cell 6.
  const int index = (nY - kCellTop) / nSize * std::max(1, nColumns) + column;
  return index < nCount ? index : -1;
}

SDropEdit PlanDrop(const std::vector<std::string>& cells, int nHit, bool bLeftHalf) {
  const int n = static_cast<int>(cells.size());
  const int k = FirstEmptyCell(cells);
  SDropEdit edit;
  if (nHit >= 0 && nHit < n && !cells[static_cast<std::size_t>(nHit)].empty()) {
    edit.m_nInsertAt = bLeftHalf ? nHit : nHit + 1;
    // For A, B, "", "" and a drop on the right half of A, the picture goes in at 1, which moves
    // the first empty cell from 2 to 3.
    if (k < n) // the first empty cell, after the insertion
      edit.m_nRemoveAt = k >= edit.m_nInsertAt ? k + 1 : k;
  } else if (nHit >= 0 && nHit < n) {
    edit.m_nInsertAt = k;
    edit.m_nRemoveAt = nHit + 1; // the empty cell dropped on is at or after the first empty one
  } else if (k < n) {
    edit.m_nInsertAt = k;
    edit.m_nRemoveAt = k + 1;
  } else {
    edit.m_nInsertAt = n;
  }
  return edit;
}

void ApplyDrop(std::vector<std::string>& cells, const SDropEdit& edit, const std::string& strPath) {
  const int at = std::clamp(edit.m_nInsertAt, 0, static_cast<int>(cells.size()));
  cells.insert(cells.begin() + at, strPath);
  if (edit.m_nRemoveAt >= 0 && edit.m_nRemoveAt < static_cast<int>(cells.size()))
    cells.erase(cells.begin() + edit.m_nRemoveAt);
}

int SourceAfterDrop(int nSource, const SDropEdit& edit) {
  // The insertion is counted first because m_nRemoveAt refers to the list after it.
  if (edit.m_nInsertAt <= nSource)
    ++nSource;
  if (edit.m_nRemoveAt >= 0 && edit.m_nRemoveAt < nSource)
    --nSource;
  return nSource;
}

int CopyAllInsertAt(const std::vector<std::string>& cells) {
  return FirstEmptyCell(cells);
}
