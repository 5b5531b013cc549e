#pragma once

#include "scenes/SceneObjects.h"

#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

class QAction;

// Step 2's list of the displayed page's objects: "Type" with the picture or text icon and
// "Description" with the file name or text, several rows selectable. It changes nothing
// itself: double-click, its menu ("Cut", "Copy", "Paste"), the standard keys (Delete,
// Ctrl+X/C/V, Ctrl+Up/Down) and photos dropped from a file manager become signals for the
// step.
class CSceneObjectList : public QTreeWidget {
  Q_OBJECT
public:
  explicit CSceneObjectList(QWidget* parent = nullptr);

  // Shows the rows; the selection is cleared.
  void SetRows(const std::vector<CObjectRow>& rows);
  // The selected rows in row order.
  std::vector<int> SelectedRows() const;
  // Selects and focuses one row (none for -1).
  void SelectRow(int row);
  // Whether the menu's Paste is offered.
  void SetPasteEnabled(bool enabled) { m_bPasteEnabled = enabled; }
  // The object menu as it would open now (for the right button and the menu key).
  QMenu* ObjectMenu();

  // The picture files among dropped addresses (local files with a picture's extension).
  static std::vector<std::string> PictureFiles(const QList<QUrl>& urls);

signals:
  void ModifyRequested();
  void DeleteRequested();
  void MoveRequested(bool up);
  void CutRequested();
  void CopyRequested();
  void PasteRequested();
  void PicturesDropped(const std::vector<std::string>& files);

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  QMenu* m_pMenu = nullptr;
  QAction* m_pCut = nullptr;
  QAction* m_pCopy = nullptr;
  QAction* m_pPaste = nullptr;
  bool m_bPasteEnabled = false;
  QIcon m_pictureIcon; // drawn when first needed
  QIcon m_textIcon;
};

// Reads dropped photos on a worker thread and hands them to done on context's thread; done is
// not called when context is destroyed first.
void ReadDroppedPicturesLater(QObject* context, const std::vector<std::string>& files,
                              std::function<void(const std::vector<CDroppedPicture>&)> done);
