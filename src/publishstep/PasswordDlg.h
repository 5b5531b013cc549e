#pragma once

#include <QDialog>
#include <string>

class CServiceKeyring;
class QLabel;
class QLineEdit;

// Asks for the hosting-service account's password. When the desktop has no keyring the dialog
// says so: the password is then asked for each time.
class CPasswordDlg : public QDialog {
  Q_OBJECT
public:
  CPasswordDlg(const std::string& userId, bool keyringAvailable, QWidget* parent = nullptr);

  std::string Password() const;
  QLineEdit* PasswordBox() const { return m_pPassword; }
  QLabel* Note() const { return m_pNote; }

  static constexpr const char* kNoKeyringNote =
      "Your desktop has no keyring to keep the password in, so it is not kept: you will be asked "
      "for it each time you publish.";
  static constexpr const char* kKeptNote =
      "The password is kept in your desktop's keyring, so you are asked for it only once.";

private:
  QLineEdit* m_pPassword = nullptr;
  QLabel* m_pNote = nullptr;
};

// The account's password for a publication: from the keyring when it holds one, else asked in
// the dialog and kept in the keyring when there is one. False when the person cancels (or gives
// no password).
bool ObtainServicePassword(QWidget* parent, CServiceKeyring& keyring, const std::string& userId,
                           const std::string& keyringAccount, std::string& password);
