#pragma once

#include <QList>
#include <QString>

class QWidget;

// Where the script's steps look for what a person would see. While a modal dialog is up, only
// it (and the windows it opened) can be reached, as for a person; else the active window comes
// first, then every other visible top-level window.

// The visible windows a person can reach now, the one to look in first at the front.
QList<QWidget*> UiReachableWindows();
// The first visible, reachable control called name: its accessible name, else a button's
// text (see above); nullptr when there is none.
QWidget* UiFindControl(const QString& name);
// The visible top-level window whose title is title or starts with it; nullptr when none.
QWidget* UiFindWindow(const QString& title);
// What a control shows as text: a line edit's, label's, button's, combo box's or text box's.
QString UiTextOf(const QWidget* control);
