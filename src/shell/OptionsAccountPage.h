#pragma once

#include "shell/OptionsSheet.h"

#include <atomic>
#include <memory>

class CServiceKeyring;
class IUserDialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Account": the hosting service account's user id and e-mail address and the service's
// address, written with the other pages on OK. Check Service asks the address as typed whether
// the service answers, on a thread of its own (the window stays live), sending no account;
// Forget Saved Password removes the account's password from the desktop's keyring at once.
// "Publish a video beside the movie" turns the video of a publication to a folder on or off.
class COptionsAccountPage : public COptionsPage {
  Q_OBJECT
public:
  explicit COptionsAccountPage(IUserDialogs& dialogs, QWidget* parent = nullptr);
  ~COptionsAccountPage() override;

  bool Validate() override;
  void Write() override;

  QLineEdit* UserIdField() const { return m_pUserId; }
  QLineEdit* EmailField() const { return m_pEmail; }
  QLineEdit* AddressField() const { return m_pAddress; }
  QPushButton* CheckButton() const { return m_pCheck; }
  QPushButton* ForgetButton() const { return m_pForget; }
  QLabel* CheckResult() const { return m_pResult; }
  QCheckBox* PublishVideoBox() const { return m_pPublishVideo; }
  bool IsChecking() const { return m_pCancelCheck != nullptr; }

  // The keyring Forget Saved Password asks (the desktop's own unless set).
  void SetKeyring(CServiceKeyring* keyring) { m_pKeyring = keyring; }

  void CheckService();
  void ForgetPassword();

signals:
  // A check has ended; answers when the service answered.
  void CheckEnded(bool answers);

protected:
  void Load() override;

private:
  void CheckDone(bool answers, const QString& text);

  IUserDialogs& m_dialogs;
  QLineEdit* m_pUserId = nullptr;
  QLineEdit* m_pEmail = nullptr;
  QLineEdit* m_pAddress = nullptr;
  QPushButton* m_pCheck = nullptr;
  QPushButton* m_pForget = nullptr;
  QLabel* m_pResult = nullptr;
  QCheckBox* m_pPublishVideo = nullptr;
  CServiceKeyring* m_pKeyring = nullptr;
  std::unique_ptr<CServiceKeyring> m_pOwnKeyring;
  // Set while a check runs; the check stops soon after it is set to true.
  std::shared_ptr<std::atomic<bool>> m_pCancelCheck;
};
