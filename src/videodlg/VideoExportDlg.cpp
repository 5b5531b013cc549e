/*
 * Builds the Export Video form and turns its fields into a checked result. Export passes what
 * Choices reads to CheckVideoExport and closes the dialog only when the fields pass and the person
 * agrees to any replacement. Browse and Export share m_strReplaceAnswered, which spares a second
 * question about a file the picker has already asked about. Checked is meant to be read after exec
 * has returned Accepted, since m_checked is filled just before that.
 */
#include "videodlg/VideoExportDlg.h"

#include "platform/UserDialogs.h"
#include "qtcommon/ControlSearch.h"
#include "qtcommon/FieldLabel.h"
#include "videodlg/VideoExportTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

CVideoExportDlg::CVideoExportDlg(IUserDialogs& dialogs, const std::string& file, std::string folder,
                                 QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_strFolder(std::move(folder)) {
  setWindowTitle(Q(kExportVideoCaption));
  setAccessibleName(Q(kExportVideoCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  m_pFile = new QLineEdit(QString::fromStdString(file), this);
  m_pFile->setMinimumWidth(360);
  auto* browse = new QPushButton(Q(kVideoBrowse), this);
  browse->setAccessibleName(WithoutMnemonics(Q(kVideoBrowse)));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(m_pFile, 1);
  fileRow->addWidget(browse);
  form->addRow(FieldLabel(Q(kVideoFileLabel), m_pFile, this), fileRow);

  // A list of texts under its label, the default entry chosen.
  const auto addList = [this, form](std::string_view label, const QStringList& texts, int chosen) {
    auto* list = new QComboBox(this);
    list->addItems(texts);
    list->setCurrentIndex(chosen);
    form->addRow(FieldLabel(Q(label), list, this), list);
    return list;
  };
  QStringList sizes, rates, qualities;
  for (const CVideoSizeChoice& size : VideoSizeChoices())
    sizes << Q(size.m_strText);
  for (int rate : VideoFrameRateChoices())
    rates << QString::number(rate);
  for (const CVideoQualityChoice& quality : VideoQualityChoices())
    qualities << Q(quality.m_strText);
  m_pSize = addList(kVideoSizeLabel, sizes, kDefaultVideoSize);
  m_pFrameRate = addList(kVideoFrameRateLabel, rates, kDefaultVideoFrameRate);
  m_pQuality = addList(kVideoQualityLabel, qualities, kDefaultVideoQuality);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  QPushButton* exportButton = buttons->addButton(Q(kVideoExport), QDialogButtonBox::AcceptRole);
  exportButton->setAccessibleName(WithoutMnemonics(Q(kVideoExport)));
  exportButton->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
  layout->addWidget(buttons);
  connect(browse, &QPushButton::clicked, this, &CVideoExportDlg::Browse);
  // Joined to Export rather than to accept, so that the button cannot close the dialog past the
  // checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &CVideoExportDlg::Export);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Typing another name asks again before replacing.
  connect(m_pFile, &QLineEdit::textEdited, this, [this] { m_strReplaceAnswered.clear(); });
  m_pFile->setFocus();
  m_pFile->selectAll();
}

CVideoExportChoices CVideoExportDlg::Choices() const {
  CVideoExportChoices choices;
  choices.m_strFile = m_pFile->text().toStdString();
  choices.m_nSize = m_pSize->currentIndex();
  choices.m_nFrameRate = m_pFrameRate->currentIndex();
  choices.m_nQuality = m_pQuality->currentIndex();
  return choices;
}

void CVideoExportDlg::Browse() {
  std::string file = m_pFile->text().trimmed().toStdString();
  // The picker starts from an absolute path: "trip.mp4" with the folder "/home/a" becomes
  // "/home/a/trip.mp4", and an empty field becomes "/home/a/". The empty test comes first because
  // front needs at least one character.
  if (file.empty() || file.front() != '/')
    file = m_strFolder + "/" + file;
  if (!m_dialogs.ChooseExportFile(kVideoBrowseTitle, kVideoFileFilter, file))
    return;
  // setText does not send textEdited, so the handler that forgets the answer runs for typing but
  // not for the picker's file.
  m_pFile->setText(QString::fromStdString(file));
  // The picker has asked before replacing the file it gives.
  m_strReplaceAnswered = file;
}

void CVideoExportDlg::Export() {
  const CVideoExportCheck check = CheckVideoExport(Choices(), m_strFolder);
  if (!check.m_bValid) {
    m_dialogs.ShowMessage(kExportVideoCaption, check.m_strError, IUserDialogs::EIcon::kWarning);
    m_pFile->setFocus();
    return;
  }
  // The checked name is compared, not the typed one. If the picker gave "/a/trip" and the check
  // made it "/a/trip.mp4", the names differ and the question is asked, as the picker asked about
  // another file. No and Cancel both leave the dialog open.
  if (check.m_bReplaces && check.m_strFile != m_strReplaceAnswered &&
      m_dialogs.AskYesNoCancel(kExportVideoCaption, ReplaceVideoQuestion(check.m_strFile)) !=
          IUserDialogs::EAnswer::kYes)
    return;
  m_checked = check;
  accept();
}
