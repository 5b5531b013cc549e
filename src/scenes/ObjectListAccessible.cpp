/*
 * Presents the object list to assistive technology as a table of cells with a row of column
 * headers. The table makes cell interfaces on demand in Cell, registers them with QAccessible and
 * keeps their ids in m_cells by row and column, headers under row -1. A cell answers from the
 * list's current state and tells through IsAt whether it still stands where it was filed. Cells
 * that have moved are deleted when the model changes or before a new one is made, so a cell
 * pointer should not be held across either.
 */
#include "scenes/ObjectListAccessible.h"

#include "scenes/SceneObjectList.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWidget>
#include <QWindow>

namespace {

// Qt offers each object to the installed factories by class name; null leaves it to the others.
QAccessibleInterface* MakeObjectListAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String(CSceneObjectList::staticMetaObject.className()))
    return nullptr;
  auto* list = qobject_cast<CSceneObjectList*>(object);
  return list != nullptr ? new CObjectListAccessible(list) : nullptr;
}

} // namespace

// ---- the table

CObjectListAccessible::CObjectListAccessible(CSceneObjectList* list)
    : QAccessibleWidget(list, QAccessible::Table) {}

// The registered cells belong to QAccessible's cache, so they are deleted through their ids.
CObjectListAccessible::~CObjectListAccessible() {
  for (const auto& [place, id] : m_cells)
    QAccessible::deleteAccessibleInterface(id);
}

// The static's initializer runs once, so repeated calls install a single factory.
void CObjectListAccessible::Install() {
  static const bool installed = [] {
    QAccessible::installFactory(&MakeObjectListAccessible);
    return true;
  }();
  (void)installed;
}

CSceneObjectList* CObjectListAccessible::List() const {
  return static_cast<CSceneObjectList*>(widget());
}

int CObjectListAccessible::columnCount() const {
  return List()->columnCount();
}

int CObjectListAccessible::rowCount() const {
  return List()->topLevelItemCount();
}

// Drops each entry whose cell no longer stands at its key: one filed under (2, 0) whose index now
// reports row 3 is deleted, and a later request makes a new one.
void CObjectListAccessible::ForgetMovedCells() const {
  for (auto at = m_cells.begin(); at != m_cells.end();) {
    auto* cell = static_cast<CObjectListCell*>(QAccessible::accessibleInterface(at->second));
    if (cell != nullptr && cell->IsAt(at->first.first, at->first.second)) {
      ++at;
      continue;
    }
    // A null cell is already gone from the cache, which leaves just the entry to erase.
    if (cell != nullptr)
      QAccessible::deleteAccessibleInterface(at->second);
    at = m_cells.erase(at);
  }
}

// Takes row -1 for the column headers; other places outside the table give null. A filed cell is
// reused while it is still at its place, so repeated requests return the same interface.
QAccessibleInterface* CObjectListAccessible::Cell(int row, int column) const {
  if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount())
    return nullptr;
  const std::pair<int, int> place(row, column);
  if (const auto found = m_cells.find(place); found != m_cells.end()) {
    auto* cell = static_cast<CObjectListCell*>(QAccessible::accessibleInterface(found->second));
    if (cell != nullptr && cell->IsAt(row, column))
      return cell;
  }
  // Must come before the new id is stored: it deletes a stale cell filed under this place, whose
  // id would otherwise be overwritten and its interface left registered.
  ForgetMovedCells();
  auto* cell = new CObjectListCell(List(), row, column);
  m_cells[place] = QAccessible::registerAccessibleInterface(cell);
  return cell;
}

// The headers count as one more row: 3 rows of 2 columns make 8 children.
int CObjectListAccessible::childCount() const {
  return (rowCount() + 1) * columnCount();
}

QAccessibleInterface* CObjectListAccessible::child(int index) const {
  const int columns = columnCount();
  if (index < 0 || columns == 0)
    return nullptr;
  // Children run row by row with the headers first. With 2 columns, index 1 is header 1 (1 / 2 - 1
  // = -1) and index 5 is row 1, column 1.
  return Cell(index / columns - 1, index % columns);
}

// The inverse of child(): row 1, column 1 of 2 columns gives (1 + 1) * 2 + 1 = 5. Validity is
// checked first because an invalid cell reports row -1 and would pass for a header.
int CObjectListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* cell = dynamic_cast<const CObjectListCell*>(child);
  if (cell == nullptr || !cell->isValid() || cell->table() == nullptr || cell->table()->object() != List())
    return -1;
  return (cell->rowIndex() + 1) * columnCount() + cell->columnIndex();
}

QAccessibleInterface* CObjectListAccessible::childAt(int x, int y) const {
  const CSceneObjectList* list = List();
  const QPoint global(x, y);
  const QHeaderView* header = list->header();
  // The header lies outside the viewport, so it is tested before indexAt. Beyond the last section
  // logicalIndexAt gives -1, which Cell turns into null.
  if (header->isVisible() && header->rect().contains(header->mapFromGlobal(global)))
    return Cell(-1, header->logicalIndexAt(header->mapFromGlobal(global)));
  const QModelIndex index = list->indexAt(list->viewport()->mapFromGlobal(global));
  return index.isValid() ? Cell(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* CObjectListAccessible::focusChild() const {
  const QModelIndex current = List()->currentIndex();
  return current.isValid() ? Cell(current.row(), current.column()) : nullptr;
}

void* CObjectListAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast has to happen before the pointer becomes void*, since the table interface may lie at
  // another address within the object.
  if (type == QAccessible::TableInterface)
    return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

// Rows count from 0 here, without the header row that child() includes.
QAccessibleInterface* CObjectListAccessible::cellAt(int row, int column) const {
  return row >= 0 ? Cell(row, column) : nullptr;
}

QList<int> CObjectListAccessible::selectedRows() const {
  QList<int> rows;
  for (const int row : List()->SelectedRows())
    rows.append(row);
  return rows;
}

int CObjectListAccessible::selectedRowCount() const {
  return static_cast<int>(selectedRows().size());
}

int CObjectListAccessible::selectedCellCount() const {
  return selectedRowCount() * columnCount();
}

// Making a cell may delete moved ones, but those already in the list were just confirmed at their
// places and stay valid.
QList<QAccessibleInterface*> CObjectListAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (const int row : selectedRows())
    for (int column = 0; column < columnCount(); ++column)
      cells.append(Cell(row, column));
  return cells;
}

QString CObjectListAccessible::columnDescription(int column) const {
  const QTreeWidgetItem* header = List()->headerItem();
  return column >= 0 && column < columnCount() && header != nullptr ? header->text(column) : QString();
}

bool CObjectListAccessible::isRowSelected(int row) const {
  const QTreeWidgetItem* item = List()->topLevelItem(row);
  return item != nullptr && item->isSelected();
}

// True means that the row exists, not that its selection changed; the other rows are not touched
// here.
bool CObjectListAccessible::SelectRow(int row, bool selected) {
  QTreeWidgetItem* item = List()->topLevelItem(row);
  if (item == nullptr)
    return false;
  item->setSelected(selected);
  return true;
}

// The event's details are not used: every filed cell is checked against its place instead.
void CObjectListAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
  ForgetMovedCells();
}

// ---- a cell or a column header

CObjectListCell::CObjectListCell(CSceneObjectList* list, int row, int column)
    : m_pList(list), m_nColumn(column), m_bHeader(row < 0) {
  // A header has no model index and is known by its column alone.
  if (!m_bHeader)
    m_index = list->model()->index(row, column);
}

// A header matches any negative row, a cell just the row its index reports now.
bool CObjectListCell::IsAt(int row, int column) const {
  if (!isValid() || column != m_nColumn)
    return false;
  return IsHeader() ? row < 0 : row == m_index.row();
}

// A header stays valid while its column exists, a cell while its index does; without the list
// neither is.
bool CObjectListCell::isValid() const {
  if (m_pList == nullptr)
    return false;
  return IsHeader() ? m_nColumn < m_pList->columnCount() : m_index.isValid();
}

QWindow* CObjectListCell::window() const {
  return m_pList != nullptr ? m_pList->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CObjectListCell::parent() const {
  return m_pList != nullptr ? QAccessible::queryAccessibleInterface(m_pList.data()) : nullptr;
}

// Gives -1 for a header and for an invalid cell alike, so callers that must tell them apart check
// isValid first.
int CObjectListCell::rowIndex() const {
  return IsHeader() || !isValid() ? -1 : m_index.row();
}

QString CObjectListCell::text(QAccessible::Text type) const {
  if (type != QAccessible::Name || !isValid())
    return {};
  if (IsHeader())
    return m_pList->headerItem()->text(m_nColumn);
  return m_index.data(Qt::DisplayRole).toString();
}

QRect CObjectListCell::rect() const {
  if (!isValid())
    return {};
  if (IsHeader()) {
    const QHeaderView* header = m_pList->header();
    // The section's viewport position follows horizontal scrolling, so it is mapped from the
    // header's viewport, not the list's.
    const QRect local(header->sectionViewportPosition(m_nColumn), 0, header->sectionSize(m_nColumn),
                      header->height());
    return QRect(header->viewport()->mapToGlobal(local.topLeft()), local.size());
  }
  const QRect local = m_pList->visualRect(m_index);
  return QRect(m_pList->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role CObjectListCell::role() const {
  return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State CObjectListCell::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  const QWidget* viewport = IsHeader() ? m_pList->header()->viewport() : m_pList->viewport();
  // Compares screen rectangles, so a cell scrolled out of its viewport is reported invisible
  // although the list itself is shown.
  if (!m_pList->isVisible() ||
      !QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()).intersects(rect()))
    state.invisible = true;
  // Headers cannot be selected or focused, so the states below are left unset for them.
  if (IsHeader())
    return state;
  state.selectable = true;
  state.extSelectable = m_pList->selectionMode() == QAbstractItemView::ExtendedSelection;
  state.focusable = true;
  state.selected = isSelected();
  state.focused = m_pList->currentIndex() == QModelIndex(m_index);
  return state;
}

void* CObjectListCell::interface_cast(QAccessible::InterfaceType type) {
  // A header offers no table cell interface; clients reach it as a child of the table.
  if (type == QAccessible::TableCellInterface && !IsHeader())
    return static_cast<QAccessibleTableCellInterface*>(this);
  return nullptr;
}

bool CObjectListCell::isSelected() const {
  return !IsHeader() && isValid() && m_pList->selectionModel()->isSelected(m_index);
}

QList<QAccessibleInterface*> CObjectListCell::columnHeaderCells() const {
  QAccessibleInterface* list = parent();
  if (list == nullptr || IsHeader())
    return {};
  // The header is the table's child of the same column in its first row.
  QAccessibleInterface* header = list->child(m_nColumn);
  return header != nullptr ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}
