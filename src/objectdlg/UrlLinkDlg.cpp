/*
 * Builds a two-field form and passes its texts in and out as they are, with SetValues filling the
 * fields and Values reading them.
 */
#include "objectdlg/UrlLinkDlg.h"

#include "objectdlg/DialogParts.h"
#include "objectdlg/ObjectChecks.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CUrlLinkDlg::CUrlLinkDlg(QWidget* parent, const std::string& caption) : QDialog(parent) {
  setWindowTitle(ToQ(caption));
  setAccessibleName(ToQ(caption));
  m_pUrl = new QLineEdit;
  m_pUrl->setMinimumWidth(320);
  m_pTarget = new QComboBox;
  m_pTarget->setEditable(true);
  for (const std::string& target : LinkTargetTexts())
    m_pTarget->addItem(ToQ(target));
  auto* form = new QFormLayout;
  form->addRow(FieldLabel(QStringLiteral("&URL:"), m_pUrl), m_pUrl);
  form->addRow(FieldLabel(QStringLiteral("&Target:"), m_pTarget), m_pTarget);
  // Setting the layout on the dialog makes it the parent of the fields, which were created without
  // one.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancelButtons(this));
}

void CUrlLinkDlg::SetValues(const CUrlLinkValues& values) {
  m_pUrl->setText(ToQ(values.m_strUrl));
  // Sets the edit text instead of picking an entry, so a name missing from the list is shown and
  // read back too.
  m_pTarget->setEditText(ToQ(values.m_strTarget));
}

CUrlLinkValues CUrlLinkDlg::Values() const {
  return {FromQ(m_pUrl->text()), FromQ(m_pTarget->currentText())};
}
