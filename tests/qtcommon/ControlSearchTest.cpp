// Controls found by the names a person knows them by, as the program's script hook and the
// widget tests look for them.
#include "qtcommon/ControlSearch.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(ControlSearch, FindsByAccessibleNameThenButtonTextWithinReach) {
  QWidget window;
  window.setAccessibleName(QStringLiteral("Album"));
  auto* layout = new QVBoxLayout(&window);
  auto* name = new QLineEdit;
  name->setAccessibleName(QStringLiteral("Name"));
  auto* browse = new QPushButton(QStringLiteral("&Browse..."));
  // A button named on purpose, whose text is another control's name further on.
  auto* start = new QPushButton(QStringLiteral("&Go"));
  start->setAccessibleName(QStringLiteral("Start"));
  auto* goBox = new QLineEdit;
  goBox->setAccessibleName(QStringLiteral("Go"));
  auto* loop = new QCheckBox(QStringLiteral("Loop"));
  // A doubled '&' is one '&' a person sees; a lone one marks the next letter, or nothing at the end.
  auto* save = new QPushButton(QStringLiteral("&Save"));
  auto* sounds = new QPushButton(QStringLiteral("Sound && Music"));
  auto* both = new QPushButton(QStringLiteral("A&&&B"));
  auto* last = new QPushButton(QStringLiteral("Last&"));
  for (QWidget* control :
       {static_cast<QWidget*>(name), static_cast<QWidget*>(browse), static_cast<QWidget*>(start),
        static_cast<QWidget*>(goBox), static_cast<QWidget*>(loop), static_cast<QWidget*>(save),
        static_cast<QWidget*>(sounds), static_cast<QWidget*>(both), static_cast<QWidget*>(last)})
    layout->addWidget(control);
  // A window the first one opened, shown beside it.
  auto* dialog = new QDialog(&window);
  auto* inner = new QPushButton(QStringLiteral("&Inner"), dialog);
  window.show();
  dialog->show();
  loop->hide();

  struct SCase {
    const char* m_name;
    EControlReach m_reach;
    const QMetaObject* m_pType;
    QWidget* m_pExpected;
  };
  constexpr auto kAll = EControlReach::kAllUnder;
  constexpr auto kShown = EControlReach::kShownInWindow;
  const QMetaObject* anyControl = &QWidget::staticMetaObject;
  const QMetaObject* buttons = &QPushButton::staticMetaObject;
  const SCase cases[] = {
      {"Name", kAll, anyControl, name},
      {"Name", kShown, anyControl, name},
      {"Name", kAll, buttons, nullptr},
      {"Browse...", kAll, anyControl, browse},
      {"Browse...", kShown, buttons, browse},
      {"Start", kShown, anyControl, start},
      // The accessible name goes first, even after a button that says it.
      {"Go", kAll, anyControl, goBox},
      {"Go", kShown, anyControl, goBox},
      {"Go", kAll, buttons, start},
      // Hidden controls are there for the tests, not for a person.
      {"Loop", kAll, anyControl, loop},
      {"Loop", kShown, anyControl, nullptr},
      // So are the controls of the windows this one opened.
      {"Inner", kAll, anyControl, inner},
      {"Inner", kShown, anyControl, nullptr},
      // The window itself is one of what a person sees in it.
      {"Album", kShown, anyControl, &window},
      {"Album", kAll, anyControl, nullptr},
      {"Nothing", kAll, anyControl, nullptr},
      // Button texts read without their mnemonic marks.
      {"Save", kShown, buttons, save},
      {"Sound & Music", kShown, buttons, sounds},
      {"Sound && Music", kShown, buttons, nullptr},
      {"A&B", kShown, buttons, both},
      {"Last", kShown, buttons, last},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_name) + (c.m_reach == kAll ? " under the window" : " shown in it") +
                 " of type " + c.m_pType->className());
    EXPECT_EQ(FindNamedControl(&window, QString::fromUtf8(c.m_name), c.m_reach, *c.m_pType), c.m_pExpected);
  }
  // The dialog searched as a root of its own.
  EXPECT_EQ(FindNamedControl(dialog, QStringLiteral("Inner"), kShown, *anyControl), inner);
  EXPECT_EQ(FindNamedControl(nullptr, QStringLiteral("Name"), kAll, *anyControl), nullptr);
}
