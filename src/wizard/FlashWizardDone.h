#pragma once

#include "wizard/FlashWizardPage.h"

#include <functional>
#include <memory>
#include <string>

class IUserDialogs;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Step 4: the result of the last publication as the album keeps it (or the service's refusal
// just told), the published address with Launch, and Send: the address e-mailed to friends by
// the hosting service, on a thread, with the account of the settings (without a user id the
// Account page of the preferences is offered first); after it went out the album keeps the
// recipients and is saved. Finish starts a new album the way the program's File New does (by default: asks to
// save changes and starts an empty album).
class CFlashWizardDone : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CFlashWizardDone(CWizardView& view, QWidget* parent = nullptr);
  ~CFlashWizardDone() override;

  // Where messages and questions go (nullptr: message boxes of the page).
  void SetDialogs(IUserDialogs* dialogs) { m_pDialogs = dialogs; }
  // What Finish does: the program's File New (nullptr: a new empty album of the document).
  void SetNewAlbum(std::function<void()> newAlbum) { m_newAlbum = std::move(newAlbum); }

  void OnSetActive() override;
  bool OnWizardFinish() override;

  // The buttons, as a click on them.
  void Launch();
  void Send();

  QLineEdit* UrlBox() const { return m_pUrl; }
  QPlainTextEdit* ResultBox() const { return m_pResult; }
  QLineEdit* RecipientsBox() const { return m_pRecipients; }
  bool IsSending() const { return m_bSending; }

signals:
  // The published address, to be opened in the browser.
  void OpenWebPage(const QString& address);
  // Finish started a new album.
  void ProjectReplaced();
  // A send has ended (told to the person already).
  void SendEnded(bool sent);
  // The preferences on their Account page, modal: the account is missing for a send.
  void OpenAccountPreferences();

private:
  void Sent();
  IUserDialogs& Dialogs();

  QLineEdit* m_pUrl = nullptr;
  QPushButton* m_pLaunch = nullptr;
  QPlainTextEdit* m_pResult = nullptr;
  QLineEdit* m_pRecipients = nullptr;
  QPushButton* m_pSend = nullptr;
  IUserDialogs* m_pDialogs = nullptr;
  std::function<void()> m_newAlbum;
  std::unique_ptr<IUserDialogs> m_pOwnDialogs;
  std::string m_strShownUrl;
  std::string m_strSending; // the recipients of the send under way
  bool m_bSending = false;
};
