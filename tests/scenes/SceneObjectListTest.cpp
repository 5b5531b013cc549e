// The object list as assistive technology reads it: a table of exactly the page's rows and the
// two columns, at once after each page change, with nothing asked of cells that do not exist.
#include "scenes/SceneObjectList.h"

#include "model/SDAObject.h"

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Collects the warnings Qt logs while it lives.
class CLoggedWarnings {
public:
  CLoggedWarnings() {
    s_pWarnings = &m_warnings;
    m_previous = qInstallMessageHandler(&Collect);
  }
  ~CLoggedWarnings() {
    qInstallMessageHandler(m_previous);
    s_pWarnings = nullptr;
  }
  const QStringList& Warnings() const { return m_warnings; }

private:
  static void Collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && s_pWarnings != nullptr)
      s_pWarnings->append(message);
  }
  static inline QStringList* s_pWarnings = nullptr;
  QStringList m_warnings;
  QtMessageHandler m_previous = nullptr;
};

std::vector<CObjectRow> Rows(int count) {
  std::vector<CObjectRow> rows;
  for (int i = 0; i < count; ++i) {
    const bool text = i % 2 == 1;
    rows.push_back({text ? CSDAObject::kText : CSDAObject::kPicture, text ? "Text" : "Picture",
                    "object " + std::to_string(i + 1)});
  }
  return rows;
}

QString Name(QAccessibleInterface* cell) {
  return cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
}

TEST(SceneObjectListAccessible, TheTableHasTheListsRowsAndColumnsAfterEachPageChange) {
  CLoggedWarnings log;
  CSceneObjectList list;
  list.resize(420, 200);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list);
  ASSERT_NE(table, nullptr);
  QAccessibleTableInterface* cells = table->tableInterface();
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(table->text(QAccessible::Name), "Objects");
  EXPECT_EQ(cells->columnDescription(0), "Type");
  EXPECT_EQ(cells->columnDescription(1), "Description");

  // Pages of several objects, one, none, and some again; each read before the window has had
  // an event in between, as a screen reader told of the change does.
  for (const int count : {3, 1, 0, 4, 0}) {
    const std::vector<CObjectRow> rows = Rows(count);
    list.SetRows(rows);
    ASSERT_EQ(cells->rowCount(), count) << count << " rows";
    ASSERT_EQ(cells->columnCount(), 2) << count << " rows";
    EXPECT_EQ(table->childCount(), (count + 1) * 2) << "the two headers and the cells";
    for (int row = 0; row < count; ++row) {
      QAccessibleInterface* type = cells->cellAt(row, 0);
      QAccessibleInterface* description = cells->cellAt(row, 1);
      EXPECT_EQ(Name(type), QString::fromStdString(rows[row].m_strType)) << row;
      EXPECT_EQ(Name(description), QString::fromStdString(rows[row].m_strDescription)) << row;
      ASSERT_NE(description, nullptr);
      ASSERT_NE(description->tableCellInterface(), nullptr);
      EXPECT_EQ(description->tableCellInterface()->rowIndex(), row);
      EXPECT_EQ(description->tableCellInterface()->columnIndex(), 1);
      EXPECT_EQ(description->role(), QAccessible::Cell);
      EXPECT_EQ(description->parent(), table);
      EXPECT_EQ(table->child(table->indexOfChild(description)), description) << row;
    }
    for (int child = 0; child < table->childCount(); ++child)
      EXPECT_NE(table->child(child), nullptr) << child;
    EXPECT_EQ(table->child(0)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(Name(table->child(1)), "Description");
    // Past the end there is nothing, and nothing is complained of.
    EXPECT_EQ(cells->cellAt(count, 0), nullptr);
    EXPECT_EQ(table->child(table->childCount()), nullptr);
  }
  EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

TEST(SceneObjectListAccessible, SelectionAndFocusAreTheListsRows) {
  CLoggedWarnings log;
  CSceneObjectList list;
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list);
  QAccessibleTableInterface* cells = table->tableInterface();

  list.SetRows(Rows(3));
  list.SelectRow(1);
  EXPECT_EQ(cells->selectedRows(), QList<int>{1});
  EXPECT_EQ(cells->selectedCellCount(), 2);
  EXPECT_TRUE(cells->isRowSelected(1));
  EXPECT_TRUE(cells->cellAt(1, 1)->state().selected);
  EXPECT_FALSE(cells->cellAt(0, 1)->state().selected);
  EXPECT_EQ(Name(table->focusChild()), "Text") << "the current row's first cell";
  EXPECT_TRUE(table->focusChild()->state().focused);

  // Chosen through the table, as a screen reader's user may.
  EXPECT_TRUE(cells->selectRow(2));
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(cells->unselectRow(1));
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{2}));
  EXPECT_FALSE(cells->selectRow(3));

  // A cell handed out before a page change is no longer the table's.
  const QAccessible::Id before = QAccessible::uniqueId(cells->cellAt(2, 1));
  list.SetRows(Rows(1));
  EXPECT_EQ(cells->selectedRowCount(), 0);
  EXPECT_EQ(cells->cellAt(2, 1), nullptr);
  if (QAccessibleInterface* gone = QAccessible::accessibleInterface(before)) {
    EXPECT_FALSE(gone->isValid());
    EXPECT_EQ(table->indexOfChild(gone), -1);
  }
  EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

} // namespace
