#pragma once

#include <string>
#include <vector>

// The arithmetic of the thumbnail panes: cells of s x s pixels in rows from (5, 45), the album
// pane's trailing empty cells, where a dropped picture goes and where "Copy All Images" puts
// the directory's pictures. A cell is its picture path; "" is an empty cell.

constexpr int kCellLeft = 5; // the first cell's place in the pane
constexpr int kCellTop = 45;

// What one layout pass does to the cell list and the pane's scroll size.
struct SCellLayout {
  int m_nColumns = 1;
  int m_nRemoveFirstEmpty = 0; // remove the first empty cell this many times ...
  int m_nAddEmpty = 0;         // ... then add this many empty cells at the end
  int m_nScrollWidth = 0;
  int m_nScrollHeight = 0;
};

// Plans the layout of `cells` for thumbnail size s in a pane of nWidth x nHeight. The album pane
// (bAlbum) keeps its grid filled: at least the visible rows, and always one row of empty cells
// after the last picture. The directory pane only places its cells.
SCellLayout PlanLayout(const std::vector<std::string>& cells, int nSize, int nWidth, int nHeight,
                       bool bAlbum);

// Applies a plan to the cell list.
void ApplyLayout(std::vector<std::string>& cells, const SCellLayout& layout);

// The place of cell nIndex in the pane (before scrolling): its left and top.
int CellX(int nIndex, int nColumns, int nSize);
int CellY(int nIndex, int nColumns, int nSize);
// The cell under a point of the pane (before scrolling), -1 for none.
int CellAt(int nX, int nY, int nCount, int nColumns, int nSize);

// Index of the first empty cell, or the number of cells when there is none.
int FirstEmptyCell(const std::vector<std::string>& cells);

// A drop into the album pane: insert the new cell at m_nInsertAt, then remove the cell at
// m_nRemoveAt (an index in the list after the insertion; -1 for none).
struct SDropEdit {
  int m_nInsertAt = 0;
  int m_nRemoveAt = -1;
};

// Where a picture dropped on cell nHit (-1 for no cell) goes: before a picture cell when the
// drop is in its left half, after it otherwise, the first empty cell then giving way; on an
// empty cell, directly after the last picture, the empty cell dropped on giving way; elsewhere
// in place of the first empty cell, or at the end when there is none.
SDropEdit PlanDrop(const std::vector<std::string>& cells, int nHit, bool bLeftHalf);
void ApplyDrop(std::vector<std::string>& cells, const SDropEdit& edit, const std::string& strPath);

// Where the cell that was at nSource is after the drop edit (a move within one pane removes
// its source after the drop was applied).
int SourceAfterDrop(int nSource, const SDropEdit& edit);

// Where "Copy All Images" inserts the directory's pictures: before the first empty cell, or at
// the end when there is none.
int CopyAllInsertAt(const std::vector<std::string>& cells);
