/*
 * Joins an address line, a folder tree and two thumbnail panes into one browser. Selecting a
 * folder in the tree is the central path: NavigateTo only moves the tree's selection, and
 * OnFolderSelected then stores the folder, loads the directory pane and rewrites the address.
 * Thumbnails come from a shared source whose callback is queued to this object's thread before it
 * reaches the panes. An event filter on the address line, the tree and the panes handles F6 and
 * Enter.
 */
#include "explorer/ImageExplorerView.h"

#include "explorer/FileInfoList.h"
#include "explorer/PaneOrder.h"
#include "explorer/ThumbnailCache.h"
#include "explorer/ThumbnailPane.h"
#include "explorer/ThumbnailSource.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <sys/stat.h>

CImageExplorerView::CImageExplorerView(QWidget* parent) : QWidget(parent) {
  setObjectName("Frame Name");
  // Thumbnails arrive on worker threads and are handed to the panes on this one; the workers
  // stop before this window goes, and a call still queued then is dropped with it.
  m_pSource = std::make_unique<CThumbnailSource>(
      CThumbnailDiskCache::DefaultFolder(),
      [this](const std::string& path, int box, const CThumbnailSource::ThumbPtr&) {
        // The panes are widgets and may only be touched on their own thread. The lambda copies
        // path and box because it runs after the callback has returned, and both panes are told
        // since either may show that picture.
        QMetaObject::invokeMethod(
            this,
            [this, path, box] {
              m_pDirectory->OnThumbnail(path, box);
              m_pAlbum->OnThumbnail(path, box);
            },
            Qt::QueuedConnection);
      });

  m_pAddress = new QLineEdit(this);
  m_pAddress->setAccessibleName("Address");
  m_pAddress->installEventFilter(this);

  m_pModel = new QFileSystemModel(this);
  m_pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
  m_pModel->setRootPath("/");
  m_pTree = new QTreeView;
  m_pTree->setAccessibleName("Folders");
  m_pTree->setModel(m_pModel);
  // Column 0 holds the name; the model's other columns are hidden.
  for (int column = 1; column < m_pModel->columnCount(); ++column)
    m_pTree->hideColumn(column);
  m_pTree->header()->hide();
  m_pTree->setRootIndex(m_pModel->index("/"));
  // Connected after the model is set, because setModel gives the tree a new selection model.
  connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { OnFolderSelected(current); });

  m_pDirectory = new CThumbnailPane(CThumbnailPane::kDirectory, *m_pSource, 1);
  m_pAlbum = new CThumbnailPane(CThumbnailPane::kAlbum, *m_pSource, 2);
  // Each pane learns of the other only now, when both exist.
  m_pDirectory->SetAlbumPane(m_pAlbum);
  m_pAlbum->SetDirectoryPane(m_pDirectory);

  // The splitters take over the widgets added to them, and the layout below makes this window the
  // owner of the outer one.
  auto* panes = new QSplitter(Qt::Vertical);
  panes->addWidget(m_pDirectory);
  panes->addWidget(m_pAlbum);
  panes->setSizes({157, 300});
  auto* outer = new QSplitter(Qt::Horizontal);
  outer->addWidget(m_pTree);
  outer->addWidget(panes);
  outer->setStretchFactor(1, 1);
  outer->setSizes({200, 500});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_pAddress);
  layout->addWidget(outer, 1);

  for (int pane = 0; pane < kPaneCount; ++pane)
    Pane(pane)->installEventFilter(this);
}

CImageExplorerView::~CImageExplorerView() {
  // The workers stop before the panes they report to go.
  m_pSource.reset();
}

bool CImageExplorerView::NavigateTo(const std::string& strFolder) {
  // Only absolute paths are taken; "" and relative paths fail and leave the current folder as it
  // is.
  if (strFolder.empty() || strFolder.front() != '/')
    return false;
  const std::string folder = WithTrailingSlash(strFolder);
  struct stat st {};
  // stat follows symbolic links, so a link to a folder can be opened.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  QString path = QString::fromStdString(folder);
  // The model is asked without the trailing slash: "/home/" becomes "/home", while "/" is kept
  // whole.
  if (path.size() > 1)
    path.chop(1);
  const QModelIndex index = m_pModel->index(path);
  if (!index.isValid())
    return false;
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
    m_pTree->expand(parent);
  // Setting the index that is already current emits no currentChanged, so the folder would not be
  // read again without this direct call.
  if (m_pTree->currentIndex() == index)
    OnFolderSelected(index); // selected already: list it again
  else
    m_pTree->setCurrentIndex(index);
  m_pTree->scrollTo(index);
  return true;
}

void CImageExplorerView::OnFolderSelected(const QModelIndex& index) {
  if (!index.isValid())
    return;
  const QString path = m_pModel->filePath(index);
  if (path.isEmpty())
    return;
  m_strCurrentFolder = WithTrailingSlash(path.toStdString());
  m_pDirectory->LoadFolder(m_strCurrentFolder);
  // The address shows the stored form, so a folder typed without its final slash gets one here.
  m_pAddress->setText(QString::fromStdString(m_strCurrentFolder));
}

void CImageExplorerView::SetAlbumImages(const std::vector<std::string>& paths) {
  m_pAlbum->SetCells(paths);
}

std::vector<std::string> CImageExplorerView::GetAlbumImages() const {
  return m_pAlbum->Cells();
}

// Gives the widget for a pane number; a number other than the first two cases yields the album
// pane.
QWidget* CImageExplorerView::Pane(int pane) const {
  switch (pane) {
  case kPaneFolders:
    return m_pTree;
  case kPaneDirectory:
    return m_pDirectory;
  default:
    return m_pAlbum;
  }
}

int CImageExplorerView::FocusedPane() const {
  const QWidget* focus = QApplication::focusWidget();
  // Focus may sit on a widget inside a pane, so ancestors count too. With the focus on the address
  // line the result is -1.
  for (int pane = 0; pane < kPaneCount && focus != nullptr; ++pane)
    if (Pane(pane) == focus || Pane(pane)->isAncestorOf(focus))
      return pane;
  return -1;
}

bool CImageExplorerView::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends ShortcutOverride before the key press. Accepting it makes the key arrive as an
  // ordinary press instead of triggering a shortcut.
  const bool shortcut = event->type() == QEvent::ShortcutOverride;
  if (event->type() != QEvent::KeyPress && !shortcut)
    return QWidget::eventFilter(watched, event);
  const auto* keyEvent = static_cast<QKeyEvent*>(event);
  const int key = keyEvent->key();
  // Keys on the number pad carry this flag, which would make the comparison with NoModifier fail.
  const Qt::KeyboardModifiers modifiers = keyEvent->modifiers() & ~Qt::KeypadModifier;
  if (key == Qt::Key_F6 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
    // Claimed as the focused control's own key, then handled when it arrives.
    event->accept();
    // Acting on the press alone moves the focus once per key, not twice.
    if (!shortcut)
      Pane(NextPane(FocusedPane(), modifiers == Qt::ShiftModifier))->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  if (watched == m_pAddress && !shortcut && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    NavigateTo(m_pAddress->text().toStdString());
    // Enter ends here; passed on, it could reach an enclosing dialog and press its default button.
    // A path that NavigateTo refuses stays in the line for correction.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
