/*
 * Runs size measuring, publishing and mail sending on QThread subclasses that leave their outcome
 * in members, to be read once the thread has ended. CPublishWorker::run takes the folder or the
 * service route; both call a publisher on the worker's album copy, send status and progress out as
 * signals and fill m_result. The cancel flag is atomic because it is shared with the page's
 * thread, and run checks it last so that a cancelled job gives up its results. Messages are
 * stored, not shown, because Qt widgets belong to the GUI thread.
 */
#include "publishstep/PublishWorkers.h"

#include "generate/MovieGenerator.h"
#include "model/SDAData.h"
#include "platform/StringTable.h"
#include "publish/HttpPoster.h"
#include "publish/LocalPublisher.h"
#include "publishstep/PublishStepTexts.h"

namespace {

// What publishing to a folder asks of the step, answered on the worker's thread: the folder was
// chosen before the work began, status and progress go out as signals, messages are kept.
class CWorkerPublishUi : public IPublishUi {
public:
  // Keeps references to the flag and the result, so both must outlive this object; PublishToFolder
  // holds it on its own stack for the length of one call.
  CWorkerPublishUi(const std::string& folder, const std::atomic<bool>& cancel, CPublishResult& result)
      : m_strFolder(folder), m_cancel(cancel), m_result(result) {}

  // Both must be set before publishing starts: SetStatus and SetProgress call them unchecked, and
  // an empty std::function throws.
  std::function<void(std::string_view)> m_status;
  std::function<void(int)> m_progress;

  // IPublishUi
  void SetStatus(std::string_view text) override { m_status(text); }
  void SetProgress(int percent) override { m_progress(percent); }
  bool IsCancelRequested() override { return m_cancel.load(); }
  // Answers at once with the folder chosen beforehand; an empty one returns false, so no folder
  // counts as chosen.
  bool ChooseFolder(const std::string&, std::string_view, std::string& folder) override {
    folder = m_strFolder;
    return !folder.empty();
  }
  void PublicationEnded() override {}
  // Just records the path; opening the page is left to whoever reads the result.
  void OpenWebPage(const std::string& path) override { m_result.m_strPage = path; }
  void GoToNextStep() override {}

private:
  std::string m_strFolder;
  const std::atomic<bool>& m_cancel;
  CPublishResult& m_result;
};

// The template's messages, kept to be shown when the work has ended.
class CWorkerMessages : public IUserDialogs {
public:
  explicit CWorkerMessages(CPublishResult& result) : m_result(result) {}
  void ShowMessage(std::string_view caption, std::string_view text, EIcon icon) override {
    // A later message replaces an earlier one, so the last one said is kept.
    m_result.m_message = {true, std::string(caption), std::string(text), icon};
  }
  // Nobody can be asked from this thread, so a question is answered with Cancel and a file choice
  // is declined.
  EAnswer AskYesNoCancel(std::string_view, std::string_view) override { return EAnswer::kCancel; }
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }

private:
  CPublishResult& m_result;
};

} // namespace

CMovieSizeWorker::CMovieSizeWorker(std::unique_ptr<CSDAData> album, CRegistrySettings settings,
                                   QObject* parent)
    : QThread(parent), m_pAlbum(std::move(album)), m_settings(std::move(settings)) {}

CMovieSizeWorker::~CMovieSizeWorker() {
  // Destroying a QThread that still runs is fatal, and run uses the members, so this blocks until
  // it ends. There is no flag to end the measuring early.
  wait();
}

void CMovieSizeWorker::run() {
  std::vector<std::uint8_t> movie;
  // The null test comes first because the album is dereferenced next. An empty movie counts as not
  // made, and the size is then 0.
  m_bMade = m_pAlbum && GenerateMovie(*m_pAlbum, m_settings, movie, -1, -1) && !movie.empty();
  m_nBytes = m_bMade ? movie.size() : 0;
}

CPublishWorker::CPublishWorker(CPublishJob job, std::shared_ptr<std::atomic<bool>> cancel, QObject* parent)
    : QThread(parent), m_job(std::move(job)), m_pCancel(std::move(cancel)) {}

CPublishWorker::~CPublishWorker() {
  // Set before waiting, so that a running job can stop at its next check instead of being waited
  // out in full. The pointer is used unchecked, so the constructor must be given a flag.
  m_pCancel->store(true);
  wait();
}

void CPublishWorker::run() {
  if (m_job.m_bToService)
    PublishToService();
  else
    PublishToFolder();
  // A cancelled publication keeps nothing, whatever it had got to.
  if (m_pCancel->load()) {
    // Replacing the whole result also drops any message, page path and links collected so far.
    m_result = CPublishResult();
    m_result.m_eKind = CPublishResult::kCancelled;
  }
}

void CPublishWorker::PublishToFolder() {
  // The kind keeps its default, kFailed, on this path.
  if (!m_job.m_pAlbum) {
    m_result.m_strStatus = "Publication Failed!";
    m_result.m_message = {true, FormatText(ResourceString(25), {"Publication Error"}),
                          "The album could not be read for publishing.", IUserDialogs::EIcon::kError};
    return;
  }
  CSDAData& copy = *m_job.m_pAlbum;
  CWorkerPublishUi ui(m_job.m_strFolder, *m_pCancel, m_result);
  // The text is copied into a QString because a queued signal is delivered later, when the view's
  // characters may be gone.
  ui.m_status = [this](std::string_view text) { emit Status(QString::fromStdString(std::string(text))); };
  ui.m_progress = [this](int percent) { emit Progress(percent); };
  CWorkerMessages messages(m_result);
  std::string why;
  // The leading :: picks the free function; without it the name would mean this member. During the
  // call, ui and messages can already write a page path and a message into m_result.
  switch (::PublishToFolder(copy, ui, messages, &why)) {
  case EPublishResult::kComplete:
    m_result.m_eKind = CPublishResult::kComplete;
    // These four values are what is taken back from the copy; other changes made to it stay with
    // the worker.
    m_result.m_strPresentationUrl = copy.m_strPresentationUrl;
    m_result.m_strTourId = copy.m_strTourId;
    m_result.m_strHtmlCode = copy.m_strHtmlCode;
    m_result.m_strPublishStatus = copy.m_strPublishStatus;
    return;
  case EPublishResult::kNoFolder:
    m_result.m_eKind = CPublishResult::kNoFolder;
    return;
  case EPublishResult::kCancelled:
    m_result.m_eKind = CPublishResult::kCancelled;
    return;
  case EPublishResult::kFailed:
    m_result.m_eKind = CPublishResult::kFailed;
    m_result.m_strStatus = "Publication Failed!";
    // The template's own message when it said one, else why the files could not be written.
    if (!m_result.m_message.m_bShow)
      m_result.m_message = {true, FormatText(ResourceString(25), {"Publication Error"}),
                            "The album was not published: " + why + ".", IUserDialogs::EIcon::kError};
    return;
  }
}

void CPublishWorker::PublishToService() {
  // Failure is the starting point, so the branches without a kind of their own just add their
  // texts.
  m_result.m_eKind = CPublishResult::kFailed;
  if (!m_job.m_pAlbum) {
    m_result.m_strStatus = "Error Publishing.";
    m_result.m_message = {true, FormatText(ResourceString(25), {"Publication Error"}),
                          "The album could not be read for publishing.", IUserDialogs::EIcon::kError};
    return;
  }
  CSDAData& copy = *m_job.m_pAlbum;
  CHttpPoster poster;
  poster.SetNotify([this](int stage) { emit Stage(stage); });
  CServicePublishHooks hooks;
  // Steps map to fixed points of the progress: 10, 50 and 90. Preparing moves nothing, and 100 is
  // sent below once the service has accepted the publication.
  hooks.m_step = [this](EServiceStep step, std::size_t bytes) {
    emit Status(QString::fromStdString(ServiceStepText(step, bytes)));
    if (step == EServiceStep::kBeginning)
      emit Progress(10);
    else if (step == EServiceStep::kSending)
      emit Progress(50);
    else if (step == EServiceStep::kReading)
      emit Progress(90);
  };
  // Captured by value, the shared pointer keeps the flag alive for as long as the hook exists.
  const std::shared_ptr<std::atomic<bool>> cancel = m_pCancel;
  hooks.m_cancelled = [cancel] { return cancel->load(); };
  const CServiceOutcome outcome = ::PublishToService(copy, m_job.m_strUrl, m_job.m_account, poster, hooks);
  // Built once for the failing branches below; it is marked for showing unless the outcome is
  // done.
  const CStepMessage told{!outcome.m_bDone, outcome.m_strCaption, outcome.m_strMessage,
                          IUserDialogs::EIcon::kError};
  switch (outcome.m_eResult) {
  case EServiceResult::kCancelled:
    m_result.m_eKind = CPublishResult::kCancelled;
    return;
  case EServiceResult::kNoRequest:
    // The status line stays where the request was being made.
    m_result.m_message = told;
    return;
  case EServiceResult::kNotSent:
  case EServiceResult::kUnreadable:
    m_result.m_strStatus = "Error Publishing.";
    m_result.m_message = told;
    return;
  case EServiceResult::kRefused:
    m_result.m_eKind = CPublishResult::kRefused;
    m_result.m_strStatus = "Error Publishing.";
    m_result.m_strPublishStatus = outcome.m_strStatusCode;
    // The code is compared as text: exactly "200" marks the account as not authorised, and another
    // code is a plain refusal.
    m_result.m_bNotAuthorised = outcome.m_strStatusCode == "200";
    m_result.m_message = told;
    return;
  case EServiceResult::kDone:
    break;
  }
  m_result.m_eKind = CPublishResult::kComplete;
  m_result.m_strPresentationUrl = copy.m_strPresentationUrl;
  m_result.m_strTourId = copy.m_strTourId;
  m_result.m_strHtmlCode = copy.m_strHtmlCode;
  m_result.m_strPublishStatus = copy.m_strPublishStatus;
  emit Progress(100);
  emit Status("Publication Complete!");
  m_result.m_strStatus = "Publication Complete!";
  // A cancel that arrives this late still skips the mail, and run then turns the finished result
  // into kCancelled.
  if (!m_job.m_bEmailCopy || m_pCancel->load())
    return;
  emit Status("Emailing presentation to user...");
  const std::string& to = m_job.m_account.m_strEmail;
  // The copy goes through the same call as mail to friends, with the account's own address as
  // recipient. If it fails, m_eKind stays kComplete, since the publication is already done, and
  // m_copyMessage carries the error.
  const CServiceOutcome copySent =
      EmailFriends(copy, m_job.m_strUrl, m_job.m_account.m_strUserId, to, poster);
  m_result.m_bCopySent = copySent.m_bDone;
  m_result.m_strCopyTo = to;
  m_result.m_copyMessage = {true, copySent.m_strCaption, copySent.m_strMessage,
                            copySent.m_bDone ? IUserDialogs::EIcon::kInformation
                                             : IUserDialogs::EIcon::kError};
  if (copySent.m_bDone)
    m_result.m_strStatus = "Email sent and publication complete!";
}

CSendWorker::CSendWorker(std::string tourId, std::string url, std::string userName, std::string recipients,
                         QObject* parent)
    : QThread(parent), m_strTourId(std::move(tourId)), m_strUrl(std::move(url)),
      m_strUserName(std::move(userName)), m_strRecipients(std::move(recipients)) {}

CSendWorker::~CSendWorker() {
  // Blocks until the mail attempt ends, since run uses this object's members and has no cancel
  // check.
  wait();
}

void CSendWorker::run() {
  // EmailFriends takes an album, so an otherwise empty one is made to carry the tour id.
  CSDAData album;
  album.m_strTourId = m_strTourId;
  CHttpPoster poster;
  m_outcome = EmailFriends(album, m_strUrl, m_strUserName, m_strRecipients, poster);
}
