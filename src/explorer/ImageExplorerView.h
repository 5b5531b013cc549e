#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class CThumbnailPane;
class CThumbnailSource;
class QFileSystemModel;
class QLineEdit;
class QModelIndex;
class QSplitter;
class QTreeView;

// The image explorer: an address bar on top, the folder tree on the left, and on the right the
// directory pane ("Directory Images") above the album pane ("Album Layout"). Selecting a
// folder in the tree (or typing its path and pressing Enter) lists its pictures in the
// directory pane; the album pane holds the album's pictures in page order.
//
// F6 moves the keyboard focus from pane to pane (folder tree, directory pane, album pane, and
// round again), Shift+F6 back; the pane with the focus handles the key, so nothing else in the
// window takes it first.
//
// Thumbnails are made on worker threads and kept in memory and in the disk cache (under
// $XDG_CACHE_HOME/slidewright/thumbnails); the window never waits for one.
class CImageExplorerView : public QWidget {
  Q_OBJECT
public:
  explicit CImageExplorerView(QWidget* parent = nullptr);
  ~CImageExplorerView() override;

  // Selects the folder in the tree, which lists it. False, and nothing changes, for a path that
  // is empty, not absolute, or not an existing folder.
  bool NavigateTo(const std::string& strFolder);
  // The album pane's cells: one per path in order ("" is an empty cell), then laid out.
  void SetAlbumImages(const std::vector<std::string>& paths);
  // The album pane's cells in order, "" for each empty cell.
  std::vector<std::string> GetAlbumImages() const;
  // The folder last selected, with a trailing '/'; "" before any.
  const std::string& GetCurrentFolder() const { return m_strCurrentFolder; }

  CThumbnailPane* DirectoryPane() const { return m_pDirectory; }
  CThumbnailPane* AlbumPane() const { return m_pAlbum; }
  QTreeView* FolderTree() const { return m_pTree; }
  QLineEdit* AddressBar() const { return m_pAddress; }

protected:
  // Enter in the address bar goes to the folder typed and goes no further: in a dialog it
  // would otherwise press the dialog's default button too. F6 and Shift+F6 in the address bar
  // and the panes move between the panes.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void OnFolderSelected(const QModelIndex& index);
  // The pane (EExplorerPane) that has the keyboard focus, -1 for none.
  int FocusedPane() const;
  QWidget* Pane(int pane) const;

  std::unique_ptr<CThumbnailSource> m_pSource;
  QLineEdit* m_pAddress = nullptr;
  QFileSystemModel* m_pModel = nullptr;
  QTreeView* m_pTree = nullptr;
  CThumbnailPane* m_pDirectory = nullptr;
  CThumbnailPane* m_pAlbum = nullptr;
  std::string m_strCurrentFolder;
};
