/*
 * Shows a page's objects as a two-column list and turns mouse, keyboard, menu and drop input into
 * signals, leaving the album itself untouched. SetRows rebuilds the items from plain row data,
 * while SelectedRows and SelectRow translate between items and row numbers. The menu and the key
 * handler reach the same signals by separate paths and share the flag that says whether pasting is
 * possible. Dropped files are only filtered by extension here; ReadDroppedPicturesLater reads
 * files on a worker thread and reports back on the context's thread.
 */
#include "scenes/SceneObjectList.h"

#include "model/SDAObject.h"
#include "platform/PictureTypes.h"
#include "platform/StringTable.h"
#include "scenes/ObjectListAccessible.h"
#include "scenes/SceneStep.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kTypeWidth = 70;
constexpr int kDescriptionWidth = 350;
constexpr int kIconSize = 16;

// A small landscape: sky, sun and hill.
QIcon PictureIcon() {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(60, 60, 60));
  painter.setBrush(QColor(150, 200, 245));
  painter.drawRect(1, 2, 13, 11);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(250, 210, 60));
  painter.drawEllipse(QPointF(5, 6), 2, 2);
  painter.setBrush(QColor(70, 150, 70));
  painter.drawPolygon(QPolygonF({QPointF(2, 12.5), QPointF(7, 7), QPointF(10, 10), QPointF(14, 12.5)}));
  return QIcon(pixmap);
}

// A serif "T" on a page.
QIcon TextIcon() {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(60, 60, 60));
  painter.setBrush(Qt::white);
  painter.drawRect(2, 1, 11, 13);
  QFont font("serif");
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(20, 20, 120));
  painter.drawText(QRect(2, 1, 12, 14), Qt::AlignCenter, "T");
  return QIcon(pixmap);
}

bool IsPictureName(const QString& name) {
  return IsPictureExtension(name.toStdString());
}

} // namespace

CSceneObjectList::CSceneObjectList(QWidget* parent) : QTreeWidget(parent) {
  CObjectListAccessible::Install();
  setColumnCount(2);
  setHeaderLabels({QString::fromUtf8(ResourceString(kTextTypeColumn).data()),
                   QString::fromUtf8(ResourceString(kTextDescriptionColumn).data())});
  header()->resizeSection(0, kTypeWidth);
  header()->resizeSection(1, kDescriptionWidth);
  header()->setDefaultAlignment(Qt::AlignLeft);
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setIconSize(QSize(kIconSize, kIconSize));
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setAccessibleName(QStringLiteral("Objects"));

  m_pMenu = new QMenu(QStringLiteral("Objects"), this);
  m_pCut = m_pMenu->addAction(QStringLiteral("Cut"));
  m_pCopy = m_pMenu->addAction(QStringLiteral("Copy"));
  m_pPaste = m_pMenu->addAction(QStringLiteral("Paste"));
  // keyPressEvent recognises the same key sequences itself, so a change of keys has to be made in
  // both places.
  m_pCut->setShortcut(QKeySequence::Cut);
  m_pCopy->setShortcut(QKeySequence::Copy);
  m_pPaste->setShortcut(QKeySequence::Paste);
  connect(m_pCut, &QAction::triggered, this, &CSceneObjectList::CutRequested);
  connect(m_pCopy, &QAction::triggered, this, &CSceneObjectList::CopyRequested);
  connect(m_pPaste, &QAction::triggered, this, &CSceneObjectList::PasteRequested);
  // The clicked item and column are dropped; the signal carries no row, so a receiver has to ask
  // SelectedRows.
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit ModifyRequested(); });
}

void CSceneObjectList::SetRows(const std::vector<CObjectRow>& rows) {
  // Both icons are drawn together on the first call, so testing one of them is enough.
  if (m_pictureIcon.isNull()) {
    m_pictureIcon = PictureIcon();
    m_textIcon = TextIcon();
  }
  clear();
  for (const CObjectRow& row : rows) {
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(row.m_strType));
    item->setIcon(0, row.m_nKind == CSDAObject::kText ? m_textIcon : m_pictureIcon);
    item->setText(1, QString::fromStdString(row.m_strDescription));
    item->setData(0, Qt::UserRole, row.m_nKind);
  }
  // The rows are laid out now rather than at the next event, so the view's own row numbers (its
  // focus and selection news for assistive technology) count the new rows at once.
  executeDelayedItemsLayout();
}

// Walks the items from top to bottom instead of using selectedItems(), which promises no row
// order.
std::vector<int> CSceneObjectList::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < topLevelItemCount(); ++row)
    if (topLevelItem(row)->isSelected())
      rows.push_back(row);
  return rows;
}

// topLevelItem gives null for -1 or a row past the end, so such a call only clears the selection.
void CSceneObjectList::SelectRow(int row) {
  clearSelection();
  if (QTreeWidgetItem* item = topLevelItem(row))
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The enabled states are worked out at each call, so the menu must be fetched here again each time
// it opens. The list stays its owner.
QMenu* CSceneObjectList::ObjectMenu() {
  const bool selected = !SelectedRows().empty();
  m_pCut->setEnabled(selected);
  m_pCopy->setEnabled(selected);
  m_pPaste->setEnabled(m_bPasteEnabled);
  return m_pMenu;
}

void CSceneObjectList::contextMenuEvent(QContextMenuEvent* event) {
  ObjectMenu()->exec(event->globalPos());
}

// A key handled here returns before the base class sees it; otherwise the tree would also act on
// it, for example by moving the current row on Ctrl+Up. Delete, Cut and Copy are emitted even with
// nothing selected, so the receiver has to cope with an empty selection.
void CSceneObjectList::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Delete)) {
    emit DeleteRequested();
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    emit CutRequested();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    emit CopyRequested();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    // With pasting disabled the key is still consumed, just without a signal.
    if (m_bPasteEnabled)
      emit PasteRequested();
    return;
  }
  if ((event->modifiers() & Qt::ControlModifier) &&
      (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    emit MoveRequested(event->key() == Qt::Key_Up);
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit ModifyRequested();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

std::vector<std::string> CSceneObjectList::PictureFiles(const QList<QUrl>& urls) {
  std::vector<std::string> files;
  for (const QUrl& url : urls)
    if (url.isLocalFile() && IsPictureName(url.toLocalFile()))
      files.push_back(url.toLocalFile().toStdString());
  return files;
}

void CSceneObjectList::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && !PictureFiles(event->mimeData()->urls()).empty())
    event->acceptProposedAction();
  else
    event->ignore();
}

// Looking for URLs is enough here: dragEnterEvent has already turned away drags without a picture
// file, and dropEvent filters the files again.
void CSceneObjectList::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

// A mixed drop is accepted for its pictures alone: one picture and one text file give a signal
// with one path.
void CSceneObjectList::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = PictureFiles(event->mimeData()->urls());
  if (files.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit PicturesDropped(files);
}

void ReadDroppedPicturesLater(QObject* context, const std::vector<std::string>& files,
                              std::function<void(const std::vector<CDroppedPicture>&)> done) {
  auto* watcher = new QFutureWatcher<std::vector<CDroppedPicture>>(context);
  // Connected before setFuture, so that a quickly finished read is not missed. With context as the
  // receiver, its destruction drops the connection and, as the watcher's parent, deletes the
  // watcher.
  QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
    // Deletion waits for the event loop, so the result can still be read on the next line.
    watcher->deleteLater();
    done(watcher->result());
  });
  // The file names are copied into the task because the caller's vector may be gone before the
  // worker runs.
  watcher->setFuture(QtConcurrent::run([files] { return ReadDroppedPictures(files); }));
}
