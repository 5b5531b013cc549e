/*
 * Runs the publish step as a small state machine: activation measures the movie on a worker
 * thread, a successful measurement makes the step ready, and Publish gathers a destination and
 * account before handing a job to a second worker. Both workers get their own copy of the album,
 * and Measured and Published read the results once the threads finish. SetState moves the state
 * and the matching controls together. The page remembers its current worker of each kind, and one
 * that no longer matches is deleted with its result unused.
 */
#include "wizard/FlashWizardPublish.h"

#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "platform/StringTable.h"
#include "publishstep/AccountPrompt.h"
#include "publishstep/MessageBoxDialogs.h"
#include "publishstep/PasswordDlg.h"
#include "publishstep/PublishDestinationDlg.h"
#include "publishstep/PublishStepTexts.h"
#include "publishstep/PublishWorkers.h"
#include "publishstep/ServiceKeyring.h"
#include "setup/SetupProject.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/WizardView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

CFlashWizardPublish::CFlashWizardPublish(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kPublish, parent) {
  auto* prompt = new QLabel(
      "Please review the content below and press the \"Publish\" button to publish your presentation.", this);
  prompt->setWordWrap(true);
  Body()->addWidget(prompt);
  m_pSummary = new QPlainTextEdit(this);
  m_pSummary->setReadOnly(true);
  m_pSummary->setAccessibleName("Summary");
  Body()->addWidget(m_pSummary);

  auto* options = new QGroupBox("Options", this);
  options->setAccessibleName("Options");
  auto* optionsLayout = new QVBoxLayout(options);
  m_pEmailCopy = new QCheckBox("Receive Email Presentation ", options);
  m_pEmailCopy->setAccessibleName("Receive Email Presentation");
  optionsLayout->addWidget(m_pEmailCopy);
  Body()->addWidget(options);

  auto* statusRow = new QHBoxLayout;
  auto* statusLabel = new QLabel("Status:", this);
  m_pStatus = new QLabel(this);
  m_pStatus->setAccessibleName("Status");
  statusLabel->setBuddy(m_pStatus);
  statusRow->addWidget(statusLabel);
  statusRow->addWidget(m_pStatus, 1);
  Body()->addLayout(statusRow);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setRange(0, 100);
  m_pProgress->setValue(0);
  m_pProgress->setAccessibleName("Progress");
  Body()->addWidget(m_pProgress);

  auto* buttons = new QHBoxLayout;
  m_pPublish = new QPushButton("&Publish", this);
  m_pPublish->setAccessibleName("Publish");
  m_pCancel = new QPushButton("Cancel", this);
  m_pCancel->setAccessibleName("Cancel");
  // Nothing can be cancelled yet; SetState switches this button from the first activation on.
  m_pCancel->setEnabled(false);
  buttons->addStretch(1);
  buttons->addWidget(m_pPublish);
  buttons->addWidget(m_pCancel);
  Body()->addLayout(buttons);
  connect(m_pPublish, &QPushButton::clicked, this, &CFlashWizardPublish::Publish);
  connect(m_pCancel, &QPushButton::clicked, this, &CFlashWizardPublish::CancelPublication);
}

// A running publication stops at its next checkpoint: the workers are children of the page,
// and each waits for its thread as it goes.
CFlashWizardPublish::~CFlashWizardPublish() = default;

// A dialogs object already set in m_pDialogs takes precedence. Otherwise message boxes parented to
// the page are made at the first call and kept for later ones.
IUserDialogs& CFlashWizardPublish::Dialogs() {
  if (m_pDialogs != nullptr)
    return *m_pDialogs;
  if (!m_pOwnDialogs)
    m_pOwnDialogs = std::make_unique<CMessageBoxDialogs>(this);
  return *m_pOwnDialogs;
}

void CFlashWizardPublish::ShowMessage(const std::string& caption, const std::string& text, int icon) {
  Dialogs().ShowMessage(caption, text, static_cast<IUserDialogs::EIcon>(icon));
}

QString CFlashWizardPublish::StatusText() const {
  return m_pStatus->text();
}

QString CFlashWizardPublish::SummaryText() const {
  return m_pSummary->toPlainText();
}

int CFlashWizardPublish::ProgressValue() const {
  return m_pProgress->value();
}

void CFlashWizardPublish::SetStatus(const QString& text) {
  m_pStatus->setText(text);
}

// The page's own two buttons follow the state at once, whether or not the page is shown.
void CFlashWizardPublish::SetState(EPublishStepState state) {
  m_eState = state;
  const CPublishStepControls controls = PublishStepControls(state);
  m_pPublish->setEnabled(controls.m_bPublish);
  m_pCancel->setEnabled(controls.m_bCancel);
  // The file commands follow the work even when the page is no longer shown.
  if (controls.m_bFileCommands == m_bFileCommandsOff) {
    // The two flags have opposite senses, so being equal means a change. With commands on, the off
    // flag is false; a state that bars them also gives false, the flag turns true and one signal
    // goes out. Repeating that state compares false with true and emits nothing.
    m_bFileCommandsOff = !controls.m_bFileCommands;
    emit ToggleFileCommands();
  }
  // A worker can finish after the user has gone to another step, whose sheet buttons must not be
  // overwritten from here.
  CFlashWizardSheet* sheet = View().Sheet();
  if (sheet == nullptr || sheet->ActivePage() != this)
    return;
  sheet->SetWizardButtons(controls.m_nWizardButtons);
  sheet->CancelButton()->setEnabled(controls.m_bSheetCancel);
}

void CFlashWizardPublish::OnSetActive() {
  // The base sets the step's standard buttons first, so that SetState below can then adjust them
  // for measuring.
  CFlashWizardPage::OnSetActive();
  m_strRefusal.clear();
  const CSDAData& album = View().Document().GetData();
  m_strSummary = PublishSummary(album);
  m_pSummary->setPlainText(QString::fromStdString(m_strSummary));
  m_pProgress->setValue(0);
  SetStatus(QString::fromStdString(std::string(kCalculatingSize)));
  // Until Measured sets this again, OnWizardBack and OnWizardNext refuse to leave the page.
  m_bSizeKnown = false;
  SetState(EPublishStepState::kMeasuring);
  m_pPublish->setFocus();
  // The movie is made from a copy: the album may change meanwhile without harm.
  auto* worker = new CMovieSizeWorker(CopyAlbum(album), View().Document().GetSettings(), this);
  // Replacing the pointer makes a measurement still running from an earlier activation stale, so
  // its size cannot end up in the new summary.
  m_pSizeWorker = worker;
  connect(worker, &QThread::finished, this, &CFlashWizardPublish::Measured);
  worker->start();
}

void CFlashWizardPublish::Measured() {
  // The sender tells which worker finished, as several may be alive after repeated activations. A
  // direct call has no sender and returns.
  auto* worker = qobject_cast<CMovieSizeWorker*>(sender());
  if (worker == nullptr)
    return;
  // Requested before the stale check so that outdated workers are freed too.
  worker->deleteLater();
  if (worker != m_pSizeWorker)
    return;
  m_pSizeWorker = nullptr;
  // Set on failure as well: the size is then settled, and the user may leave the page even though
  // publishing stays barred.
  m_bSizeKnown = true;
  if (worker->Made()) {
    m_strSummary = SummaryWithSize(m_strSummary, MovieSizeText(worker->Bytes()));
    m_pSummary->setPlainText(QString::fromStdString(m_strSummary));
    SetStatus("Ready to Publish.");
    SetState(EPublishStepState::kReady);
  } else {
    // The state changes before the message opens, so the controls are already right while it is
    // shown.
    SetState(EPublishStepState::kNoMovie);
    ShowMessage(FormatText(ResourceString(25), {""}), "An error has occured, preparing the SWF file.",
                static_cast<int>(IUserDialogs::EIcon::kError));
  }
  emit SizeMeasured(worker->Made());
}

// Back is bound by the same conditions as Next: the size must be settled and no publication
// running.
bool CFlashWizardPublish::OnWizardBack() {
  return OnWizardNext();
}

bool CFlashWizardPublish::OnWizardNext() {
  if (!m_bSizeKnown) {
    ShowMessage(FormatText(ResourceString(25), {""}), "File Calculation not complete.",
                static_cast<int>(IUserDialogs::EIcon::kWarning));
    return false;
  }
  return m_eState != EPublishStepState::kPublishing;
}

bool CFlashWizardPublish::OnQueryCancel() {
  // The wizard's own Cancel stops a publication too (its button is off meanwhile).
  if (m_eState == EPublishStepState::kPublishing)
    CancelPublication();
  return CFlashWizardPage::OnQueryCancel();
}

// Only the ready state starts a publication, which rules out a pending or failed measurement and a
// second start while one is under way, including while the dialogs below are open.
void CFlashWizardPublish::Publish() {
  if (m_eState != EPublishStepState::kReady)
    return;
  SetState(EPublishStepState::kPublishing);
  // Every early return below has to pass through here, or the page would stay in the publishing
  // state and could not be left by Back or Next. A null status keeps the text already shown.
  const auto backToReady = [this](const char* status) {
    if (status != nullptr)
      SetStatus(status);
    m_pProgress->setValue(0);
    SetState(EPublishStepState::kReady);
  };

  CPublishDestinationDlg destination(this);
  if (destination.exec() != QDialog::Accepted) {
    backToReady(nullptr);
    return;
  }
  if (destination.Destination() == CPublishDestinationDlg::kVideo) {
    // The page is ready again before the signal goes out, as the video export is not tracked by
    // this step's state.
    backToReady(nullptr);
    emit ExportVideo();
    return;
  }
  CWizardDoc& document = View().Document();
  const CRegistrySettings& settings = document.GetSettings();
  CPublishJob job;
  job.m_bToService = destination.Destination() == CPublishDestinationDlg::kService;
  if (!job.m_bToService) {
    // The working folder is the starting choice. An accepted but empty folder counts as a
    // cancelled choice.
    std::string folder = settings.GetWorkingFolder();
    if (!Dialogs().ChooseFolder("Select a destination folder to publish your project.", folder) ||
        folder.empty()) {
      backToReady("Ready to Publish.");
      return;
    }
    job.m_strFolder = folder;
  } else {
    job.m_strUrl = settings.GetServiceRequestUrl();
    job.m_account = CServiceAccount::FromSettings({});
    if (job.m_account.m_strUserId.empty()) {
      // Entered in the preferences, the account serves this publication at once.
      if (AskForAccount(Dialogs(), kAccountNeededCaption, kPublishNeedsAccount))
        emit OpenAccountPreferences();
      // Both values were read before the preferences could open, so they are taken again. If the
      // account is still empty, the publication ends below.
      job.m_strUrl = settings.GetServiceRequestUrl();
      job.m_account = CServiceAccount::FromSettings({});
    }
    if (job.m_account.m_strUserId.empty()) {
      backToReady("Ready to Publish.");
      return;
    }
    if (!m_pKeyring) {
      // Made only when first needed, then kept, because Published uses the same keyring to remove
      // a refused password.
      m_pOwnKeyring = std::make_unique<CServiceKeyring>();
      m_pKeyring = m_pOwnKeyring.get();
    }
    std::string password;
    // The password is filed under the user and the service address together; Published has to
    // build the same key to remove it.
    if (!ObtainServicePassword(this, *m_pKeyring, job.m_account.m_strUserId,
                               KeyringAccount(job.m_account.m_strUserId, job.m_strUrl), password)) {
      backToReady("Ready to Publish.");
      return;
    }
    job.m_account.m_strPassword = std::move(password);
    job.m_bEmailCopy = m_pEmailCopy->isChecked();
  }
  // Copied after the last dialog, so the job holds the album as it stands when the work begins.
  job.m_pAlbum = CopyAlbum(document.GetData());

  // Each run gets its own flag, shared with its worker. A cancelled worker still winding down
  // keeps seeing true while the next one starts with false.
  m_pCancelFlag = std::make_shared<std::atomic<bool>>(false);
  auto* worker = new CPublishWorker(std::move(job), m_pCancelFlag, this);
  m_pWorker = worker;
  // Reports already queued by a cancelled worker can arrive later. Comparing with m_pWorker keeps
  // them from overwriting the status or progress of the page or of a newer run.
  connect(worker, &CPublishWorker::Status, this, [this, worker](const QString& text) {
    if (worker == m_pWorker)
      SetStatus(text);
  });
  connect(worker, &CPublishWorker::Progress, this, [this, worker](int percent) {
    if (worker == m_pWorker)
      m_pProgress->setValue(percent);
  });
  // A stage without a text leaves the previous status standing.
  connect(worker, &CPublishWorker::Stage, this, [this, worker](int stage) {
    const std::string_view text = TransportStageText(stage);
    if (worker == m_pWorker && !text.empty())
      SetStatus(QString::fromStdString(std::string(text)));
  });
  connect(worker, &QThread::finished, this, &CFlashWizardPublish::Published);
  // Emitted before the start, so that a listener can connect to the worker without missing its
  // first reports.
  emit PublicationStarted(worker);
  worker->start();
}

void CFlashWizardPublish::CancelPublication() {
  if (m_eState != EPublishStepState::kPublishing || !m_pCancelFlag)
    return;
  // The worker stops at its next checkpoint and keeps nothing; its end is not shown.
  m_pCancelFlag->store(true);
  // With the pointer cleared, Published merely deletes this worker when it ends, without messages
  // or PublicationEnded, and a new publication may start at once.
  m_pWorker = nullptr;
  SetStatus("Publication Cancelled.");
  m_pProgress->setValue(0);
  SetState(EPublishStepState::kReady);
}

void CFlashWizardPublish::Published() {
  auto* worker = qobject_cast<CPublishWorker*>(sender());
  if (worker == nullptr)
    return;
  worker->deleteLater();
  if (worker != m_pWorker)
    return;
  m_pWorker = nullptr;
  // The reference points into the worker, which stays alive to the end of this method: deleteLater
  // acts once control returns to the event loop, and the nested loop of a message box does not
  // trigger it.
  const CPublishResult& result = worker->Result();
  if (!result.m_strStatus.empty())
    SetStatus(QString::fromStdString(result.m_strStatus));
  CWizardDoc& document = View().Document();
  // Set for a refusal as well as a success, since both leave a result for the next step to show.
  // The other outcomes stay on this page.
  bool goOn = false;
  switch (result.m_eKind) {
  case CPublishResult::kCancelled:
    SetStatus("Publication Cancelled.");
    m_pProgress->setValue(0);
    break;
  case CPublishResult::kNoFolder:
    SetStatus("Ready to Publish.");
    m_pProgress->setValue(0);
    break;
  // The status set above from the result remains, whereas the two cases before this one replace
  // it.
  case CPublishResult::kFailed:
    m_pProgress->setValue(0);
    break;
  case CPublishResult::kRefused: {
    m_pProgress->setValue(0);
    m_strRefusal = result.m_strPublishStatus;
    // The refusal is the album's last publication result, kept with it (one command, which
    // the save question then asks about) so that step 4 shows it again after the album is
    // opened anew; the address and tour of an earlier publication stay as they were.
    const std::string status = result.m_strPublishStatus;
    ChangeAlbum(document, "Publish", [&status](CAlbumSettings& album) { album.m_strPublishStatus = status; });
    // A password the service refused is not kept for the next time.
    if (result.m_bNotAuthorised && m_pKeyring != nullptr) {
      // Rebuilt from the current settings in the form Publish used when it obtained the password.
      const CServiceAccount account = CServiceAccount::FromSettings({});
      m_pKeyring->Remove(KeyringAccount(account.m_strUserId, document.GetSettings().GetServiceRequestUrl()));
    }
    goOn = true;
    break;
  }
  case CPublishResult::kComplete: {
    const CPublishResult kept = result;
    // All the results go in as one command. The recipients are replaced only when a copy was sent;
    // otherwise the earlier ones remain.
    document.Execute(EditAlbum(document.GetData(),
                               [&kept](CAlbumSettings& album) {
                                 album.m_strPublishStatus = kept.m_strPublishStatus;
                                 album.m_strPresentationUrl = kept.m_strPresentationUrl;
                                 album.m_strTourId = kept.m_strTourId;
                                 album.m_strHtmlCode = kept.m_strHtmlCode;
                                 if (kept.m_bCopySent)
                                   album.m_strRecipients = kept.m_strCopyTo;
                               }),
                     "Publish");
    goOn = true;
    break;
  }
  }
  // Ready before the messages, so the file commands and buttons are not held back while the user
  // reads them.
  SetState(EPublishStepState::kReady);
  if (result.m_message.m_bShow)
    ShowMessage(result.m_message.m_strCaption, result.m_message.m_strText,
                static_cast<int>(result.m_message.m_eIcon));
  if (result.m_copyMessage.m_bShow)
    ShowMessage(result.m_copyMessage.m_strCaption, result.m_copyMessage.m_strText,
                static_cast<int>(result.m_copyMessage.m_eIcon));
  if (result.m_eKind == CPublishResult::kComplete && !result.m_strPage.empty())
    emit OpenWebPage(QString::fromStdString(result.m_strPage));
  emit PublicationEnded();
  // Looked up after the messages and signals, during which another page may have become active; in
  // that case the wizard is not moved on.
  CFlashWizardSheet* sheet = View().Sheet();
  if (goOn && sheet != nullptr && sheet->ActivePage() == this)
    sheet->SetActivePage(sheet->ActiveIndex() + 1);
}
