#pragma once

#include "publishstep/PublishStepState.h"
#include "wizard/FlashWizardPage.h"

#include <atomic>
#include <memory>
#include <string>

class CMovieSizeWorker;
class CPublishWorker;
class CServiceKeyring;
class IUserDialogs;
struct CPublishResult;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Step 3: the album's summary with its movie's size (measured on a thread each time the page is
// shown), and Publish: to the hosting service or to a folder, on a thread, with the status line
// and the progress bar following it and Cancel stopping it at its next checkpoint. While it
// measures or publishes, the wizard's Back and Next are locked and the main window's file
// commands are off. A publication's results go into the album as one command; any failure
// leaves the album as it was and says what happened. On success, and when the service refused
// the publication, the wizard goes on to step 4.
class CFlashWizardPublish : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CFlashWizardPublish(CWizardView& view, QWidget* parent = nullptr);
  ~CFlashWizardPublish() override;

  // Where messages, questions and the folder picker go (nullptr: message boxes of the page).
  void SetDialogs(IUserDialogs* dialogs) { m_pDialogs = dialogs; }
  // The keyring the account's password is kept in (nullptr: the desktop's).
  void SetKeyring(CServiceKeyring* keyring) { m_pKeyring = keyring; }

  void OnSetActive() override;
  bool OnWizardBack() override;
  bool OnWizardNext() override;
  bool OnQueryCancel() override;

  // The buttons, as a click on them.
  void Publish();
  void CancelPublication();

  EPublishStepState State() const { return m_eState; }
  QString StatusText() const;
  QString SummaryText() const;
  int ProgressValue() const;
  // The publication running, if any (its signals may be followed, its cancel flag read).
  CPublishWorker* Worker() const { return m_pWorker; }
  // The status code the service refused the last publication with ("" when it did not).
  const std::string& RefusalStatus() const { return m_strRefusal; }
  void ClearRefusal() { m_strRefusal.clear(); }

signals:
  // The main window's file commands are switched off, or back on (sent in pairs).
  void ToggleFileCommands();
  // A page published to a folder, to be opened in the browser.
  void OpenWebPage(const QString& path);
  // The preferences on their Account page, modal: the account is missing for a publication.
  void OpenAccountPreferences();
  // The Video file destination was chosen: the album is to be made into a video file instead.
  void ExportVideo();
  // The size has been measured (made tells whether the movie could be made).
  void SizeMeasured(bool made);
  // A publication has started (its worker not yet running) or ended (the page shows the end).
  void PublicationStarted(CPublishWorker* worker);
  void PublicationEnded();

private:
  void SetState(EPublishStepState state);
  void SetStatus(const QString& text);
  void Measured();
  void Published();
  void ShowMessage(const std::string& caption, const std::string& text, int icon);
  IUserDialogs& Dialogs();

  QPlainTextEdit* m_pSummary = nullptr;
  QCheckBox* m_pEmailCopy = nullptr;
  QLabel* m_pStatus = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QPushButton* m_pPublish = nullptr;
  QPushButton* m_pCancel = nullptr;

  IUserDialogs* m_pDialogs = nullptr;
  std::unique_ptr<IUserDialogs> m_pOwnDialogs;
  CServiceKeyring* m_pKeyring = nullptr;
  std::unique_ptr<CServiceKeyring> m_pOwnKeyring;
  EPublishStepState m_eState = EPublishStepState::kReady;
  bool m_bFileCommandsOff = false;
  bool m_bSizeKnown = true;
  std::string m_strSummary;
  std::string m_strRefusal;
  CMovieSizeWorker* m_pSizeWorker = nullptr;
  CPublishWorker* m_pWorker = nullptr;
  std::shared_ptr<std::atomic<bool>> m_pCancelFlag;
};
