#include "qtcommon/ControlSearch.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

QString WithoutMnemonics(QString text) {
  // Each '&' goes, and the character after it stays as it is: "&&" leaves one '&'.
  qsizetype kept = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && ++i == text.size())
      break;
    text[kept++] = text[i];
  }
  text.truncate(kept);
  return text;
}

QWidget* FindNamedControl(const QWidget* root, const QString& name, EControlReach reach,
                          const QMetaObject& type) {
  if (root == nullptr)
    return nullptr;
  QList<QWidget*> candidates;
  if (reach == EControlReach::kShownInWindow)
    candidates << const_cast<QWidget*>(root);
  candidates += root->findChildren<QWidget*>();
  candidates.removeIf([&](const QWidget* control) {
    if (type.cast(control) == nullptr)
      return true;
    return reach == EControlReach::kShownInWindow &&
           (!control->isVisible() || control->window() != root->window());
  });
  // A name given on purpose goes before the text of a button elsewhere in the window.
  for (QWidget* control : candidates)
    if (control->accessibleName() == name)
      return control;
  for (QWidget* control : candidates)
    if (const auto* button = qobject_cast<const QAbstractButton*>(control);
        button != nullptr && WithoutMnemonics(button->text()) == name)
      return control;
  return nullptr;
}
