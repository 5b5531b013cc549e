#pragma once

// The explorer's panes in the order F6 visits them: the folder tree, the directory pane, the
// album pane.
enum EExplorerPane : int { kPaneFolders = 0, kPaneDirectory = 1, kPaneAlbum = 2, kPaneCount = 3 };

// The pane F6 moves the focus to from pane nCurrent (Shift+F6: bBackwards), round from the last
// to the first and back. From outside the panes (nCurrent not a pane, e.g. -1 for the address
// bar) F6 goes to the first pane and Shift+F6 to the last.
int NextPane(int nCurrent, bool bBackwards);
