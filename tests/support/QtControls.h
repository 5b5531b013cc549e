#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// Controls of a window as a test reaches them: by the accessible name a screen reader says, or
// for a button by the text on it without its '&' mnemonic marks.
namespace QtControls {

inline bool IsNamed(const QWidget& widget, const QString& name) {
  if (widget.accessibleName() == name)
    return true;
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  return button != nullptr && QString(button->text()).remove(QLatin1Char('&')) == name;
}

} // namespace QtControls

// The first control of type T under root that goes by name; null when there is none, for the
// control a case may lack.
template <class T> T* FindControlOrNull(const QWidget* root, const QString& name) {
  if (root == nullptr)
    return nullptr;
  for (T* widget : root->findChildren<T*>())
    if (QtControls::IsNamed(*widget, name))
      return widget;
  return nullptr;
}

// The first control of type T under root that goes by name; a failure of the test, and null,
// when there is none.
template <class T> T* FindControl(const QWidget* root, const QString& name) {
  T* widget = FindControlOrNull<T>(root, name);
  if (widget == nullptr)
    ADD_FAILURE() << "no control named " << name.toStdString();
  return widget;
}
template <class T> T* FindControl(const QWidget& root, const QString& name) {
  return FindControl<T>(&root, name);
}
