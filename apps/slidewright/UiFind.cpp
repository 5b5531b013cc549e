/*
 * Looks among the program's live top-level widgets for what a step names. UiFindControl() searches
 * window by window in the order UiReachableWindows() gives, so the front window wins when two hold
 * the same name. UiFindWindow() goes through the visible top-level windows itself, even those a
 * modal dialog blocks. Nothing is kept between calls.
 */
#include "UiFind.h"

#include "qtcommon/ControlSearch.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// Climbs from a window to the one holding its parent widget. A message box whose parent is in the
// modal dialog gets there in one step; a main window without a parent ends the climb with false.
bool Reachable(const QWidget* window, const QWidget* modal) {
  // A modal dialog blocks every window but itself and those it opened.
  for (const QWidget* w = window; w != nullptr;
       w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
    if (w == modal)
      return true;
  }
  return false;
}

} // namespace

QList<QWidget*> UiReachableWindows() {
  QList<QWidget*> windows;
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* active = QApplication::activeWindow();
  if (modal != nullptr)
    windows << modal;
  else if (active != nullptr && active->isVisible())
    windows << active;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || windows.contains(widget))
      continue;
    if (modal == nullptr || Reachable(widget, modal))
      windows << widget;
  }
  return windows;
}

QWidget* UiFindControl(const QString& name) {
  for (QWidget* window : UiReachableWindows())
    if (QWidget* control =
            FindNamedControl(window, name, EControlReach::kShownInWindow, QWidget::staticMetaObject))
      return control;
  return nullptr;
}

QWidget* UiFindWindow(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Any title starts with an empty string, so without the isEmpty() test an empty title would
    // match the first visible window.
    if (widget->isVisible() && !title.isEmpty() && widget->windowTitle().startsWith(title))
      return widget;
  }
  return nullptr;
}

QString UiTextOf(const QWidget* control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(control))
    return edit->text();
  // A spin box's text includes its prefix and suffix.
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
    return spin->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(control))
    return combo->currentText();
  if (const auto* label = qobject_cast<const QLabel*>(control))
    return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control))
    return WithoutMnemonics(button->text());
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
    return plain->toPlainText();
  if (const auto* rich = qobject_cast<const QTextEdit*>(control))
    return rich->toPlainText();
  return {};
}
