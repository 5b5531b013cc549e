/*
 * Gets the account's password for a publication, asking the person only when the keyring has none
 * to give. ObtainServicePassword tries the keyring first, then runs the dialog and offers the
 * typed password to the keyring. The result of that first read also decides which note the dialog
 * shows.
 */
#include "publishstep/PasswordDlg.h"

#include "publishstep/ServiceKeyring.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPasswordDlg::CPasswordDlg(const std::string& userId, bool keyringAvailable, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Slidewright - Account Password");
  setAccessibleName("Account Password");
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(QString("Enter the password of your account \"%1\" on the hosting service.")
                                .arg(QString::fromStdString(userId)),
                            this);
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  auto* form = new QFormLayout;
  m_pPassword = new QLineEdit(this);
  m_pPassword->setEchoMode(QLineEdit::Password);
  auto* label = new QLabel("&Password:", this);
  // The buddy makes the label's Alt+P shortcut move the focus to the password box.
  label->setBuddy(m_pPassword);
  m_pPassword->setAccessibleName("Password");
  form->addRow(label, m_pPassword);
  layout->addLayout(form);
  m_pNote = new QLabel(keyringAvailable ? kKeptNote : kNoKeyringNote, this);
  m_pNote->setWordWrap(true);
  m_pNote->setAccessibleName("Note");
  layout->addWidget(m_pNote);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

std::string CPasswordDlg::Password() const {
  return m_pPassword->text().toStdString();
}

bool ObtainServicePassword(QWidget* parent, CServiceKeyring& keyring, const std::string& userId,
                           const std::string& keyringAccount, std::string& password) {
  const CServiceKeyring::EResult kept = keyring.Read(keyringAccount, password);
  // An empty stored password counts as none, so the person is asked again.
  if (kept == CServiceKeyring::EResult::kDone && !password.empty())
    return true;
  // Only kNoKeyring counts as having no keyring; after any other failed read the dialog still
  // promises to keep the password, and the write below is tried.
  const bool available = kept != CServiceKeyring::EResult::kNoKeyring;
  CPasswordDlg dialog(userId, available, parent);
  // OK with an empty box ends like Cancel, before anything is written to the keyring.
  if (dialog.exec() != QDialog::Accepted || dialog.Password().empty())
    return false;
  password = dialog.Password();
  // The outcome of the write is not looked at: the typed password serves this publication either
  // way.
  if (available)
    keyring.Write(keyringAccount, password);
  return true;
}
