/*
 * Shows how the last publication ended and lets the person open its address, mail it or finish the
 * wizard. OnSetActive fills the boxes from the album, or from a refusal held by the publish page
 * of the same sheet. Send checks the boxes and the account, then starts a worker thread; Sent
 * takes up its outcome on the page's side, records the recipients and reports. Between the two,
 * m_bSending and the disabled button keep a second send out.
 */
#include "wizard/FlashWizardDone.h"

#include "model/ProjectEdits.h"
#include "platform/StringTable.h"
#include "publishstep/AccountPrompt.h"
#include "publishstep/DoneStepLogic.h"
#include "publishstep/MessageBoxDialogs.h"
#include "publishstep/PublishStepTexts.h"
#include "publishstep/PublishWorkers.h"
#include "wizard/FlashWizardPublish.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/WizardView.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CFlashWizardDone::CFlashWizardDone(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kDone, parent) {
  auto* complete = new QGroupBox("Publication Complete", this);
  complete->setAccessibleName("Publication Complete");
  auto* completeLayout = new QFormLayout(complete);
  auto* urlRow = new QHBoxLayout;
  m_pUrl = new QLineEdit(complete);
  m_pUrl->setReadOnly(true);
  m_pLaunch = new QPushButton("&Launch", complete);
  m_pLaunch->setAccessibleName("Launch");
  urlRow->addWidget(m_pUrl, 1);
  urlRow->addWidget(m_pLaunch);
  auto* urlLabel = new QLabel("Presentation URL", complete);
  urlLabel->setBuddy(m_pUrl);
  m_pUrl->setAccessibleName(urlLabel->text());
  completeLayout->addRow(urlLabel, urlRow);
  m_pResult = new QPlainTextEdit(complete);
  m_pResult->setReadOnly(true);
  auto* resultLabel = new QLabel("Status:", complete);
  resultLabel->setBuddy(m_pResult);
  m_pResult->setAccessibleName("Status");
  completeLayout->addRow(resultLabel, m_pResult);
  Body()->addWidget(complete);

  auto* sendGroup = new QGroupBox("Send your presentation to a friend", this);
  sendGroup->setAccessibleName("Send your presentation to a friend");
  auto* sendLayout = new QFormLayout(sendGroup);
  m_pRecipients = new QLineEdit(sendGroup);
  auto* recipientsLabel = new QLabel("Recipients Email (separated by semicolon)", sendGroup);
  recipientsLabel->setBuddy(m_pRecipients);
  m_pRecipients->setAccessibleName(recipientsLabel->text());
  sendLayout->addRow(recipientsLabel, m_pRecipients);
  m_pSend = new QPushButton("Sen&d", sendGroup);
  m_pSend->setAccessibleName("Send");
  sendLayout->addRow(QString(), m_pSend);
  Body()->addWidget(sendGroup);

  connect(m_pLaunch, &QPushButton::clicked, this, &CFlashWizardDone::Launch);
  connect(m_pSend, &QPushButton::clicked, this, &CFlashWizardDone::Send);
}

// A send under way is waited for by its worker, a child of the page.
CFlashWizardDone::~CFlashWizardDone() = default;

IUserDialogs& CFlashWizardDone::Dialogs() {
  if (m_pDialogs != nullptr)
    return *m_pDialogs;
  // Made on first use and then kept, so pages given their own dialogs never build the message
  // boxes.
  if (!m_pOwnDialogs)
    m_pOwnDialogs = std::make_unique<CMessageBoxDialogs>(this);
  return *m_pOwnDialogs;
}

void CFlashWizardDone::OnSetActive() {
  CFlashWizardPage::OnSetActive();
  const CSDAData& album = View().Document().GetData();
  // A refusal the service has just told is shown as the album's own failure would be; the album
  // itself keeps what it had.
  std::string refusal;
  // The refusal belongs to the publish page, which is found by its type among the sheet's pages.
  // Without a sheet, or with no refusal, the text stays empty and the album's own status is shown.
  if (CFlashWizardSheet* sheet = View().Sheet())
    for (int i = 0; i < sheet->PageCount(); ++i)
      if (auto* publish = qobject_cast<CFlashWizardPublish*>(sheet->Page(i)))
        refusal = publish->RefusalStatus();
  // With a refusal the address still comes from the album, but its HTML code is left out of the
  // result.
  const CDoneView shown =
      refusal.empty() ? DoneViewOf(album.m_strPresentationUrl, album.m_strPublishStatus, album.m_strHtmlCode)
                      : DoneViewOf(album.m_strPresentationUrl, refusal, {});
  // Kept apart from the box, so that Send can pass both the address put there and the one there
  // now to the check.
  m_strShownUrl = shown.m_strUrl;
  m_pUrl->setText(QString::fromStdString(shown.m_strUrl));
  m_pResult->setPlainText(QString::fromStdString(shown.m_strResult));
  m_pRecipients->setText(QString::fromStdString(album.m_strRecipients));
}

void CFlashWizardDone::Launch() {
  const QString url = m_pUrl->text();
  if (url.isEmpty()) {
    Dialogs().ShowMessage(FormatText(ResourceString(25), {""}), kNothingToLaunch,
                          IUserDialogs::EIcon::kError);
    return;
  }
  CWaitCursor wait(Dialogs());
  // The page opens no browser itself; whoever listens to the signal does.
  emit OpenWebPage(url);
}

void CFlashWizardDone::Send() {
  // Launch and Send can be called without a click, so the disabled button alone would not stop a
  // second send.
  if (m_bSending)
    return;
  CWizardDoc& document = View().Document();
  const std::string url = m_pUrl->text().toStdString();
  const std::string recipients = m_pRecipients->text().toStdString();
  const CRegistrySettings& settings = document.GetSettings();
  // Every refusal is settled before the account question and before a thread starts.
  const CSendRefusal refusal = CheckSend(m_strShownUrl, url, recipients, settings.GetServiceRequestUrl());
  if (refusal.m_eCheck != ESendCheck::kOk) {
    Dialogs().ShowMessage(refusal.m_strCaption, refusal.m_strText, refusal.m_eIcon);
    return;
  }
  // The service knows the presentation by its publisher: without a user id it is not asked.
  // Entered in the preferences, the account serves this send at once (the settings are read at
  // each use).
  if (settings.GetUserName().empty()) {
    if (AskForAccount(Dialogs(), kSendAccountNeededCaption, kSendNeedsAccount))
      emit OpenAccountPreferences();
    // Asked again after the signal, because a listener may have run the preferences meanwhile.
    // Still no user id means no send.
    if (settings.GetUserName().empty())
      return;
  }
  m_bSending = true;
  // The box can be edited while the send runs, so the list actually used is kept for the album.
  m_strSending = recipients;
  m_pSend->setEnabled(false);
  // Ended in Sent, once for each worker started.
  Dialogs().BeginWait();
  // The worker gets what it needs as arguments here and is a child of the page.
  auto* worker = new CSendWorker(document.GetData().m_strTourId, settings.GetServiceRequestUrl(),
                                 settings.GetUserName(), recipients, this);
  // The signal reaches the page in its own thread, so Sent may touch widgets and the document.
  connect(worker, &QThread::finished, this, &CFlashWizardDone::Sent);
  worker->start();
}

void CFlashWizardDone::Sent() {
  // Sent relies on being called by the worker's signal; called directly it finds no sender and
  // does nothing.
  auto* worker = qobject_cast<CSendWorker*>(sender());
  if (worker == nullptr)
    return;
  // Deletion waits until control is back in the event loop that called this slot, so the outcome
  // below stays valid even while a message box runs a loop of its own.
  worker->deleteLater();
  // The wait ends and the button comes back before any message, for success and failure alike.
  Dialogs().EndWait();
  m_bSending = false;
  m_pSend->setEnabled(true);
  const CServiceOutcome& outcome = worker->Outcome();
  // A failed send leaves the album and its stored recipients untouched.
  if (!outcome.m_bDone) {
    Dialogs().ShowMessage(outcome.m_strCaption, outcome.m_strMessage, IUserDialogs::EIcon::kError);
    emit SendEnded(false);
    return;
  }
  // The album keeps whom it was sent to, and is saved with it.
  CWizardDoc& document = View().Document();
  const std::string recipients = m_strSending;
  document.Execute(EditAlbum(document.GetData(),
                             [&recipients](CAlbumSettings& album) { album.m_strRecipients = recipients; }),
                   "Send Presentation");
  // Saved before the success message is shown, so the recipients do not wait for the person to
  // close it.
  document.Save();
  Dialogs().ShowMessage(outcome.m_strCaption, outcome.m_strMessage, IUserDialogs::EIcon::kInformation);
  emit SendEnded(true);
}

bool CFlashWizardDone::OnWizardFinish() {
  // A handler set from outside does the whole job, and ProjectReplaced is not sent on this path.
  if (m_newAlbum) {
    m_newAlbum();
    return true;
  }
  CWizardDoc& document = View().Document();
  // False keeps the wizard open with the album as it was.
  if (!document.SaveModified())
    return false;
  // The question about changes has been answered by now, so the mark is cleared before the album
  // is replaced.
  document.SetModifiedFlag(false);
  document.NewDocument();
  emit ProjectReplaced();
  return true;
}
