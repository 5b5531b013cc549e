#pragma once

#include "qtcommon/ControlSearch.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The first control of type T under root, shown or not, whose accessible name is name, else
// the first button of type T whose text without its '&' mnemonic marks is name; null when
// there is none, for the control a case may lack.
template <class T> T* FindControlOrNull(const QWidget* root, const QString& name) {
  return static_cast<T*>(FindNamedControl(root, name, EControlReach::kAllUnder, T::staticMetaObject));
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
