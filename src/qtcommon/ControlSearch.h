#pragma once

#include <QString>

class QWidget;
struct QMetaObject;

// Controls found the way a person names them: by their accessible name, or by what a button
// says. Used by the program's script hook and by the widget tests.

// How far a search for a control looks.
enum class EControlReach {
  // Every control under the root, shown or hidden, in the windows it opened too.
  kAllUnder,
  // The root itself and the controls shown in the root's own window, as a person sees them
  // (not those of the windows it opened).
  kShownInWindow,
};

// A text as a person reads it: without the '&' marks of its mnemonics ("&Save" is "Save"); a
// doubled "&&" is one '&' shown as it is ("Sound && Music" is "Sound & Music").
QString WithoutMnemonics(QString text);

// The first control of class type (a widget class's meta-object) within reach of root whose
// accessible name is name, else the first such button whose text without its '&' marks is
// name; nullptr when there is none (or root is null).
QWidget* FindNamedControl(const QWidget* root, const QString& name, EControlReach reach,
                          const QMetaObject& type);
