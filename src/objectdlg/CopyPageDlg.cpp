/*
 * Fills a small form with a range of source pages and a proposed target, then turns the user's
 * answer back into a CCopyPageValues. SetValues loads the widgets and keeps the page range in
 * m_values; accept reads the widgets back and judges them against that stored range through
 * ParseOffset and DecideCopyPageOk. The range must therefore be set before the user can press OK.
 */
#include "objectdlg/CopyPageDlg.h"

#include "objectdlg/DialogParts.h"
#include "objectdlg/ObjectChecks.h"
#include "platform/UserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CCopyPageDlg::CCopyPageDlg(QWidget* parent, IUserDialogs& dialogs) : QDialog(parent), m_dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Copy Page"));
  setAccessibleName(QStringLiteral("Copy Page"));
  m_pFrom = new QComboBox;
  m_pTo = new QLineEdit;
  m_pCopyEffects = new QCheckBox(QStringLiteral("Copy &Effects"));
  m_pContinue = new QCheckBox(QStringLiteral("&Continue from end of page"));
  auto* form = new QFormLayout;
  form->addRow(FieldLabel(QStringLiteral("&FROM:"), m_pFrom), m_pFrom);
  form->addRow(FieldLabel(QStringLiteral("&TO:"), m_pTo), m_pTo);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_pContinue);
  layout->addWidget(m_pCopyEffects);
  layout->addWidget(OkCancelButtons(this));
  // Connected before SetValues runs below, so ticking Continue there already goes through
  // OnContinue.
  connect(m_pCopyEffects, &QCheckBox::toggled, this, &CCopyPageDlg::OnCopyEffects);
  connect(m_pContinue, &QCheckBox::toggled, this, &CCopyPageDlg::OnContinue);
  SetValues(m_values);
}

CCopyPageDlg::~CCopyPageDlg() {
  DisconnectChildren(this);
}

void CCopyPageDlg::SetValues(const CCopyPageValues& values) {
  m_values = values;
  m_values.m_bConfirmed = 0;
  m_pFrom->clear();
  for (const std::string& text : CopyPageFromTexts(values.m_nFirst, values.m_nLast))
    m_pFrom->addItem(ToQ(text));
  m_pFrom->setCurrentIndex(values.m_nFromIndex);
  m_pTo->setText(QString::number(ProposedCopyTarget(values.m_nFromIndex)));
  // Continuing is the first choice; the two exclude each other.
  m_pCopyEffects->setChecked(false);
  m_pContinue->setChecked(true);
  // toggled is emitted only when a box changes. On a repeated call with Continue already ticked no
  // handler runs, so both enabled states are set outright.
  m_pCopyEffects->setEnabled(false);
  m_pContinue->setEnabled(true);
}

// Ticking one box clears and greys the other; clearing it only makes the other available again, so
// both may end up off.
void CCopyPageDlg::OnCopyEffects(bool checked) {
  if (checked)
    m_pContinue->setChecked(false);
  m_pContinue->setEnabled(!checked);
}

void CCopyPageDlg::OnContinue(bool checked) {
  if (checked)
    m_pCopyEffects->setChecked(false);
  m_pCopyEffects->setEnabled(!checked);
}

void CCopyPageDlg::accept() {
  int to = 0;
  CDlgMessage message;
  // Text that does not parse leaves the dialog open and m_values unchanged, with the box selected
  // for retyping.
  if (!ParseOffset(FromQ(m_pTo->text()), to, message)) {
    ShowDlgMessage(m_dialogs, message);
    SelectAndFocus(m_pTo);
    return;
  }
  m_values.m_strFrom = FromQ(m_pFrom->currentText());
  m_values.m_nTo = to;
  m_values.m_bCopyEffects = m_pCopyEffects->isChecked() ? 1 : 0;
  m_values.m_bContinue = m_pContinue->isChecked() ? 1 : 0;
  const CCopyPageDecision decision =
      DecideCopyPageOk(m_values.m_strFrom, to, m_values.m_nFirst, m_values.m_nLast);
  switch (decision.m_eStep) {
  // The dialog stays open. m_values already holds the entered fields by now, so only m_bConfirmed
  // tells whether to copy.
  case CCopyPageDecision::kRefused:
    ShowDlgMessage(m_dialogs, decision.m_message);
    return;
  case CCopyPageDecision::kAsk:
    m_values.m_bConfirmed =
        m_dialogs.AskOkCancel(decision.m_message.m_strCaption, decision.m_message.m_strText) ? 1 : 0;
    break;
  case CCopyPageDecision::kConfirm:
    m_values.m_bConfirmed = 1;
    break;
  }
  QDialog::accept();
}
