/*
 * Turns texts and key combinations into QKeyEvents sent straight to a widget. UiTypeText() and
 * UiPressKey() both rely on UiSendKey(), which delivers press and release before it returns.
 * Events sent this way do not pass through Qt's shortcut handling, so UiPressKey() asks the focus
 * widget and searches the window's actions itself.
 */
#include "UiInput.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

// The text a key event carries. Shift still types a character and is left out of the test; Ctrl+Z
// gives an empty string, so that no "Z" is inserted.
QString TextOf(QKeyCombination combination) {
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & ~Qt::ShiftModifier;
  const int key = combination.key();
  if (modifiers != Qt::NoModifier)
    return {};
  if (key == Qt::Key_Return || key == Qt::Key_Enter)
    return QStringLiteral("\r");
  if (key == Qt::Key_Tab)
    return QStringLiteral("\t");
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
    return QString(QChar(key));
  return {};
}
} // namespace

void UiSendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

void UiTypeText(QWidget* control, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
    spin->selectAll();
  else if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->lineEdit() != nullptr)
    combo->lineEdit()->selectAll();
  for (const QChar c : text) {
    // Qt's key codes for Latin letters are those of the capitals: "a" goes out as key 0x41 with
    // the text "a".
    const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
    UiSendKey(control, key, Qt::NoModifier, QString(c));
  }
}

bool UiPressKey(QWidget* window, const QKeySequence& sequence) {
  if (sequence.count() != 1)
    return false;
  const QKeyCombination combination = sequence[0];
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || focus->window() != window)
    focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
  const int key = combination.key();
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  // The focus widget may claim the key for itself (a line edit takes Ctrl+Z).
  QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, TextOf(combination));
  // A new QKeyEvent starts out accepted. Without this, isAccepted() would be true although no
  // widget claimed the key, and no shortcut would run.
  override.ignore();
  QApplication::sendEvent(focus, &override);
  if (!override.isAccepted()) {
    for (QAction* action : window->findChildren<QAction*>()) {
      if (action->isEnabled() && action->shortcuts().contains(sequence)) {
        action->trigger();
        return true;
      }
    }
  }
  UiSendKey(focus, key, modifiers, TextOf(combination));
  return true;
}
