#pragma once

#include "explorer/FileInfoList.h"

#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CThumbnailSource;
class QMenu;
class QMimeData;

// One of the explorer's two thumbnail panes. The directory pane ("Directory Images") lists the
// pictures of a folder; the album pane ("Album Layout") holds the album's pictures in page
// order, each cell labelled with its page, followed by empty cells ("Add Image") that keep the
// grid filled. Pictures are dragged from the directory pane into the album pane (a copy) and
// within the album pane (a move); pictures dragged in from a file manager are taken as well.
// Cells are drawn, not widgets, so folders of thousands of photos open at once; thumbnails
// come from the shared source and are drawn as they arrive.
class CThumbnailPane : public QAbstractScrollArea {
  Q_OBJECT
public:
  enum EMode { kDirectory, kAlbum };
  static constexpr int kSmall = 80, kMedium = 100, kLarge = 150;

  // nClient tells the source which pane asks (each pane's requests replace only its own).
  CThumbnailPane(EMode mode, CThumbnailSource& source, int nClient, QWidget* parent = nullptr);
  ~CThumbnailPane() override;

  EMode Mode() const { return m_mode; }
  // The pane "Copy All Images" copies into (the album pane, set by the explorer).
  void SetAlbumPane(CThumbnailPane* pAlbum) { m_pAlbumPane = pAlbum; }
  void SetDirectoryPane(CThumbnailPane* pDirectory) { m_pDirectoryPane = pDirectory; }

  // Directory pane: lists the folder's pictures by the sort key and lays them out.
  void LoadFolder(const std::string& strFolder);
  const std::string& Folder() const { return m_strFolder; }
  int SortKey() const { return m_nSortKey; }
  void SetSortKey(int nSortKey); // lists the folder again

  // The cells in order, "" for an empty cell. SetCells replaces them and lays out.
  const std::vector<std::string>& Cells() const { return m_cells; }
  void SetCells(const std::vector<std::string>& cells);
  // Picture cells added before the first empty cell (at the end when there is none).
  void InsertPictures(const std::vector<std::string>& paths);
  void RemoveCell(int nIndex);
  void RemoveAll();
  void CopyAllImages(); // the directory pane's pictures into the album pane

  int ThumbnailSize() const { return m_nSize; }
  void SetThumbnailSize(int nSize);
  bool ShowFileNames() const { return m_bShowNames; }
  void SetShowFileNames(bool bShow);
  int Selected() const { return m_nSelected; }
  void Select(int nIndex);

  // Arranges the cells (the album pane adds or removes empty cells to fill its grid).
  void LayoutCells();
  // Where cell nIndex is in the viewport; the cell under a viewport point (-1 for none).
  QRect CellRect(int nIndex) const;
  int CellAtPoint(const QPoint& point) const;
  // The insertion marker shown while a drag hovers: the cell and its side (-1 for none).
  int MarkerCell() const { return m_nMarkerCell; }
  bool MarkerLeft() const { return m_bMarkerLeft; }

  // "Image Details" of a cell.
  std::string DetailsText(int nIndex) const;
  // The context menu for a point of the viewport (opened by a right click).
  std::unique_ptr<QMenu> CreateContextMenu(const QPoint& point);
  // The drag mime of a picture cell: the private cell mime and its file as a URL.
  QMimeData* CreateDragData(int nIndex) const;
  // Drags a picture cell out; after a move the cell leaves this pane. The drag itself is run
  // by the runner (QDrag by default).
  using FDragRunner = std::function<Qt::DropAction(QMimeData* mime, Qt::DropActions actions)>;
  void SetDragRunner(FDragRunner runner) { m_dragRunner = std::move(runner); }
  void StartDrag(int nIndex);
  bool IsDraggingFromHere() const { return m_bDraggingFromHere; }

  // A thumbnail arrived (on the UI thread).
  void OnThumbnail(const std::string& strPath, int nBox);

signals:
  void CellsChanged();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void DrawCell(class QPainter& painter, int nIndex, const QRect& rect);
  void UpdateScrollBars();
  void RequestThumbnails();
  Qt::DropAction DropActionFor(const QDropEvent* event) const;
  bool Drop(const QMimeData* mime, const QPoint& point, Qt::DropAction action);
  std::vector<std::string> DroppedFiles(const QMimeData* mime) const;
  void ClearMarker();
  void AcceptDrag(QDragMoveEvent* event);
  void ShowDetails(int nIndex);

  EMode m_mode;
  CThumbnailSource& m_source;
  int m_nClient;
  CThumbnailPane* m_pAlbumPane = nullptr;
  CThumbnailPane* m_pDirectoryPane = nullptr;

  std::string m_strFolder;
  bool m_bListed = false; // a folder was listed (the empty text shows only then)
  int m_nSortKey = kSortName;
  std::vector<std::string> m_cells;
  std::vector<CShellFileInfo> m_infos; // directory pane: one per cell

  int m_nSize = kMedium;
  bool m_bShowNames = true;
  int m_nColumns = 1;
  int m_nScrollWidth = 300, m_nScrollHeight = 30;
  int m_nSelected = -1;
  int m_nMarkerCell = -1;
  bool m_bMarkerLeft = false;
  QPoint m_pressPoint;
  int m_nPressCell = -1;
  QPoint m_lastRightClick;

  bool m_bDraggingFromHere = false;
  int m_nDragSource = -1;
  FDragRunner m_dragRunner;
};
