#pragma once

#include <QKeySequence>
#include <QString>

class QWidget;

// Input as a person gives it, delivered as key events to the widgets of an active window.

// A key press and release sent to target (text: what the key types, if anything).
void UiSendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = {});
// Selects what the control holds and types text over it, a key at a time.
void UiTypeText(QWidget* control, const QString& text);
// One key combination: a shortcut of the window's commands when the focus widget does not
// claim it (as Qt decides for a real key), else a key press and release to the focus widget.
// False when the sequence is not one key combination.
bool UiPressKey(QWidget* window, const QKeySequence& sequence);
