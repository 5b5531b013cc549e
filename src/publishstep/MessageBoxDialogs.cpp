/*
 * Carries out the program's messages, questions and file pickers with Qt's own windows, placed
 * over the parent widget given at construction. The message, question and picker calls block until
 * the person closes the window. Text goes in as UTF-8 and chosen paths come back the same way.
 */
#include "publishstep/MessageBoxDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// The length is passed because a string_view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void CMessageBoxDialogs::ShowMessage(std::string_view caption, std::string_view text, EIcon icon) {
  const QMessageBox::Icon shown = icon == EIcon::kError     ? QMessageBox::Critical
                                  : icon == EIcon::kWarning ? QMessageBox::Warning
                                                            : QMessageBox::Information;
  QMessageBox box(shown, Text(caption), Text(text), QMessageBox::Ok, m_pParent);
  box.exec();
}

IUserDialogs::EAnswer CMessageBoxDialogs::AskYesNoCancel(std::string_view caption, std::string_view text) {
  switch (QMessageBox::question(m_pParent, Text(caption), Text(text),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
  case QMessageBox::Yes:
    return EAnswer::kYes;
  case QMessageBox::No:
    return EAnswer::kNo;
  // Closing the question without choosing counts as Cancel too.
  default:
    return EAnswer::kCancel;
  }
}

bool CMessageBoxDialogs::ChooseSaveFile(std::string_view title, std::string& path) {
  const QString chosen = QFileDialog::getSaveFileName(m_pParent, Text(title), QString::fromStdString(path),
                                                      "Slidewright Projects (*.sdw)");
  // An empty name means the picker was cancelled; path then keeps the caller's value, which also
  // served as the starting point.
  if (chosen.isEmpty())
    return false;
  path = chosen.toStdString();
  return true;
}

bool CMessageBoxDialogs::ChooseFolder(std::string_view title, std::string& folder) {
  const QString chosen =
      QFileDialog::getExistingDirectory(m_pParent, Text(title), QString::fromStdString(folder));
  if (chosen.isEmpty())
    return false;
  folder = chosen.toStdString();
  return true;
}

void CMessageBoxDialogs::BeginWait() {
  // Qt stacks override cursors, so each BeginWait needs one EndWait, or the wait cursor stays.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMessageBoxDialogs::EndWait() {
  QApplication::restoreOverrideCursor();
}
