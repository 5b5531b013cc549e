#pragma once

#include <QAccessibleWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <map>
#include <utility>

class CSceneObjectList;

// What assistive technology sees of the object list: a table of exactly its rows and columns,
// counted from the list's items at each question. The tree view's own accessible table counts
// the rows it has laid out, which lag behind the items until the next layout, so a screen
// reader told of a new page asked for cells that did not exist yet; an empty list is an empty
// table here.
//
// Children, as the item view numbers them in its focus and selection events: the column
// headers first, then the cells row by row.
class CObjectListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
  explicit CObjectListAccessible(CSceneObjectList* list);
  ~CObjectListAccessible() override;

  // Makes the object list answer with this table (once per program).
  static void Install();

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override { return SelectRow(row, true); }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override { return SelectRow(row, false); }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
  CSceneObjectList* List() const;
  // The cell at row and column (row -1: the column's header), made when first asked for and
  // kept while it stays there; nullptr outside the table.
  QAccessibleInterface* Cell(int row, int column) const;
  // Lets go of the cells whose rows have gone or moved.
  void ForgetMovedCells() const;
  // Adds the row to the selection or takes it out; false for no such row.
  bool SelectRow(int row, bool selected);

  mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

// One cell of the object list, or one of its column headers.
class CObjectListCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
  CObjectListCell(CSceneObjectList* list, int row, int column);

  // Whether the cell still shows row and column (row -1: that column's header).
  bool IsAt(int row, int column) const;

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text type) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return m_nColumn; }
  int rowIndex() const override;
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

private:
  bool IsHeader() const { return m_bHeader; }

  QPointer<CSceneObjectList> m_pList;
  QPersistentModelIndex m_index; // a cell's place in the list; follows the row while it stays
  int m_nColumn;
  bool m_bHeader;
};
