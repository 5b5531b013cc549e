#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

// Answers for the modal dialogs that a call opens. Each is set before the call and acts once
// the dialog is QApplication::activeModalWidget(); the modal widget is looked at whenever the
// event loop runs (the dialog's own loop included), without any deadline.

// Acts once on the first modal widget that matches, then stops looking. One that never opens
// leaves the watch to end with the application.
void WhenModalOpens(std::function<bool(const QWidget&)> matches, std::function<void(QWidget&)> act);

// Acts once on the next modal dialog that is a T and goes by name (any name when it is empty).
template <class T = QDialog>
void WhenModalOpens(const QString& name, std::type_identity_t<std::function<void(T&)>> act) {
  WhenModalOpens(
      [name](const QWidget& modal) {
        return qobject_cast<const T*>(&modal) != nullptr &&
               (name.isEmpty() || modal.accessibleName() == name);
      },
      [act = std::move(act)](QWidget& modal) { act(*qobject_cast<T*>(&modal)); });
}
template <class T = QDialog> void WhenModalOpens(std::type_identity_t<std::function<void(T&)>> act) {
  WhenModalOpens<T>(QString(), std::move(act));
}

// Several modal dialogs answered in order, one answer each, for as long as this lives: an
// answer returns false while the dialog up is not yet the one it expects.
class CModalAnswers : public QObject {
public:
  using Answer = std::function<bool(QWidget* dialog)>; // never null
  explicit CModalAnswers(std::vector<Answer> answers);
  bool AllAnswered() const { return m_nNext == m_answers.size(); }

private:
  std::vector<Answer> m_answers;
  std::size_t m_nNext = 0;
  QTimer m_timer;
};
