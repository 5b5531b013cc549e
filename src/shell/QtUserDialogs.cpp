/*
 * Implements the program's user dialogs with Qt's message boxes and pickers, all parented to the
 * same widget. Each call blocks until the person answers. The choosers take their starting value
 * from the same reference that receives the result, and they return false without changing it when
 * the person cancels. Text crosses between UTF-8 strings and QString at this boundary.
 */
#include "shell/QtUserDialogs.h"

#include "model/ModelPath.h"
#include "model/ProjectName.h"
#include "qtcommon/ControlSearch.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

// Qt separates the kinds in a filter string by two semicolons and offers the first one by default.
const char kProjectFileFilter[] = "Korvel Slidewright Files (*.sdw);;Older Slidewright Files (*.sda)";
const char kReplaceQuestion[] = "%1 already exists.\nDo you want to replace it?";

namespace {
QString Q(std::string_view text) {
  // The length is passed explicitly because a string_view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

void CQtUserDialogs::ShowMessage(std::string_view caption, std::string_view text, EIcon icon) {
  QMessageBox box(icon == EIcon::kError     ? QMessageBox::Critical
                  : icon == EIcon::kWarning ? QMessageBox::Warning
                                            : QMessageBox::Information,
                  Q(caption), Q(text), QMessageBox::Ok, m_pParent);
  box.exec();
}

IUserDialogs::EAnswer CQtUserDialogs::AskYesNoCancel(std::string_view caption, std::string_view text) {
  const auto answer =
      QMessageBox::question(m_pParent, Q(caption), Q(text),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Yes)
    return EAnswer::kYes;
  if (answer == QMessageBox::No)
    return EAnswer::kNo;
  // Closing the box or pressing Escape also ends here, since Qt reports the Cancel button for
  // both.
  return EAnswer::kCancel;
}

bool CQtUserDialogs::AskOkCancel(std::string_view caption, std::string_view text) {
  return QMessageBox::question(m_pParent, Q(caption), Q(text), QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
}

bool CQtUserDialogs::ChooseSaveFile(std::string_view title, std::string& path) {
  QFileDialog dialog(m_pParent, Q(title), QString::fromStdString(path),
                     QStringLiteral("Korvel Slidewright Files (*.sdw)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets the project's, so the open picker lists it; the
  // dialog's own question before replacing a file then names the file that is written.
  dialog.setDefaultSuffix(QStringLiteral("sdw"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  const std::string chosen = dialog.selectedFiles().front().toStdString();
  // From here on the name with the project's extension counts: it is the one checked on disk,
  // named in the question and returned. When the extension was already there, the two names are
  // equal and no second question is asked.
  const std::string saved = WithProjectExtension(chosen);
  // A dialog of the desktop's may not add it; then the question is asked here.
  if (saved != chosen && QFileInfo::exists(QString::fromStdString(saved)) &&
      QMessageBox::question(m_pParent, Q(title), Q(kReplaceQuestion).arg(Q(PathFileName(saved)))) !=
          QMessageBox::Yes)
    return false;
  path = saved;
  return true;
}

bool CQtUserDialogs::ChooseOpenFile(std::string_view title, std::string_view filter, std::string& path) {
  const QString chosen =
      QFileDialog::getOpenFileName(m_pParent, Q(title), QString::fromStdString(path), Q(filter));
  // Qt returns an empty string on cancel, so path keeps its old value.
  if (chosen.isEmpty())
    return false;
  path = chosen.toStdString();
  return true;
}

bool CQtUserDialogs::ChooseExportFile(std::string_view title, std::string_view filter, std::string& path) {
  const QStringList kinds = Q(filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  QFileDialog dialog(m_pParent, Q(title), QString::fromStdString(path), Q(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The kind of the proposed file is chosen first; a name typed without an extension gets the
  // chosen kind's, so the dialog's question before replacing a file names the file written.
  const auto suffixOf = [](const QString& kind) {
    // Takes the first extension of a kind: "Images (*.png *.jpg)" gives "png". A kind without
    // "(*." gives an empty suffix, so nothing is added to a typed name.
    const qsizetype star = kind.indexOf(QStringLiteral("(*."));
    return star < 0 ? QString()
                    : kind.mid(star + 3).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(' '), 0, 0);
  };
  const QString proposed = QFileInfo(QString::fromStdString(path)).suffix();
  // Case is ignored, so a proposed "A.PNG" still selects the png kind. If no kind matches, the
  // dialog keeps its own first choice.
  for (const QString& kind : kinds)
    if (suffixOf(kind).compare(proposed, Qt::CaseInsensitive) == 0)
      dialog.selectNameFilter(kind);
  // Read after the loop, so that the suffix belongs to the kind just selected.
  dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
  // Keeps the suffix in step when the person picks another kind. The captured reference stays
  // valid because the connection ends with the dialog.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, suffixOf](const QString& kind) { dialog.setDefaultSuffix(suffixOf(kind)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  path = dialog.selectedFiles().front().toStdString();
  return true;
}

bool CQtUserDialogs::AskTwoWay(std::string_view caption, std::string_view text, std::string_view accept,
                               std::string_view reject) {
  QMessageBox box(QMessageBox::Information, Q(caption), Q(text), QMessageBox::NoButton, m_pParent);
  box.setAccessibleName(Q(caption));
  QPushButton* yes = box.addButton(Q(accept), QMessageBox::AcceptRole);
  // Button texts may carry an & for their shortcut key; the accessible name is set without it so
  // that the marker is not part of the name.
  yes->setAccessibleName(WithoutMnemonics(Q(accept)));
  QPushButton* no = box.addButton(Q(reject), QMessageBox::RejectRole);
  no->setAccessibleName(WithoutMnemonics(Q(reject)));
  box.setDefaultButton(yes);
  // With custom buttons the escape button is named explicitly, so Escape or closing the box counts
  // as the reject answer and returns false.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

bool CQtUserDialogs::ChooseFolder(std::string_view title, std::string& folder) {
  QString start = QString::fromStdString(folder);
  // An empty folder starts the picker in the process's current directory; that substitute is not
  // stored if the person cancels.
  if (start.isEmpty())
    start = QDir::currentPath();
  const QString chosen = QFileDialog::getExistingDirectory(m_pParent, Q(title), start);
  if (chosen.isEmpty())
    return false;
  folder = chosen.toStdString();
  return true;
}

bool CQtUserDialogs::ChooseColour(std::uint32_t& colour) {
  // The colour is packed with red in the low byte, then green, then blue: 0x0080FF means red 255,
  // green 128, blue 0.
  const QColor initial(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                       static_cast<int>((colour >> 16) & 0xFF));
  const QColor chosen = QColorDialog::getColor(initial, m_pParent);
  if (!chosen.isValid())
    return false;
  // Packs the bytes in the order they were unpacked; the top byte comes out as 0 whatever it held
  // before.
  colour = static_cast<std::uint32_t>(chosen.red()) | static_cast<std::uint32_t>(chosen.green()) << 8 |
           static_cast<std::uint32_t>(chosen.blue()) << 16;
  return true;
}

bool CQtUserDialogs::ChooseFont(CFontChoice& font) {
  QFont initial(QString::fromStdString(font.m_strFace), font.m_nPointSize);
  initial.setBold(font.m_bBold);
  initial.setItalic(font.m_bItalic);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, m_pParent);
  // The font returned on cancel is just the initial one, so ok is what tells the two outcomes
  // apart.
  if (!ok)
    return false;
  font.m_strFace = chosen.family().toStdString();
  font.m_nPointSize = chosen.pointSize();
  font.m_bBold = chosen.bold();
  font.m_bItalic = chosen.italic();
  return true;
}

void CQtUserDialogs::BeginWait() {
  // Qt keeps override cursors on a stack, so each BeginWait needs its own EndWait, on failure
  // paths too, or the wait cursor stays.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtUserDialogs::EndWait() {
  QApplication::restoreOverrideCursor();
}
