#pragma once

#include "model/SDAData.h"
#include "platform/RegistrySettings.h"
#include "platform/UserDialogs.h"
#include "publish/ServicePublisher.h"

#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The long work of the publish and e-mail steps, each on a thread of its own and each on a
// copy of the album of its own (CopyAlbum), so the open album is never touched from them:
// what a publication gives is handed back, and the step puts it into the album as one command.
// Progress and status reach the page through the signals, which Qt queues to the page's thread.

// Measures the movie's size: the whole album's movie made in memory.
class CMovieSizeWorker : public QThread {
  Q_OBJECT
public:
  // album: the worker's own copy; null makes no movie.
  CMovieSizeWorker(std::unique_ptr<CSDAData> album, CRegistrySettings settings, QObject* parent = nullptr);
  ~CMovieSizeWorker() override;

  // After the thread has finished: whether the movie was made, and its length.
  bool Made() const { return m_bMade; }
  std::uint64_t Bytes() const { return m_nBytes; }

protected:
  void run() override;

private:
  std::unique_ptr<CSDAData> m_pAlbum;
  CRegistrySettings m_settings;
  bool m_bMade = false;
  std::uint64_t m_nBytes = 0;
};

// A message for the person, shown by the page when the work has ended.
struct CStepMessage {
  bool m_bShow = false;
  std::string m_strCaption, m_strText;
  IUserDialogs::EIcon m_eIcon = IUserDialogs::EIcon::kError;
};

// What a publication asks for.
struct CPublishJob {
  bool m_bToService = true;
  std::unique_ptr<CSDAData> m_pAlbum; // the worker's own copy of the album (null: none could be made)
  std::string m_strFolder;            // to a folder: the folder chosen to publish in
  std::string m_strUrl;               // to the service: its request address, the account, and whether the
  CServiceAccount m_account;          // account holder gets a copy of the e-mail
  bool m_bEmailCopy = false;
};

// How a publication ended.
struct CPublishResult {
  enum EKind {
    kComplete,  // published: the results go into the album and the wizard goes on
    kRefused,   // the service said no: the wizard goes on to show it, the album stays as it was
    kFailed,    // anything else: the page stays, the album as it was
    kNoFolder,  // the folder picker was cancelled
    kCancelled, // by Cancel; nothing is told
  };
  EKind m_eKind = kFailed;
  std::string m_strStatus; // the status line at the end ("" leaves it as the work left it)
  std::string m_strPresentationUrl, m_strTourId, m_strHtmlCode, m_strPublishStatus;
  std::string m_strPage;         // a page published to a folder, to be opened
  bool m_bNotAuthorised = false; // the service refused the account's password
  CStepMessage m_message;        // about the publication
  bool m_bCopySent = false;      // the account holder's copy went out (to m_strCopyTo)
  std::string m_strCopyTo;
  CStepMessage m_copyMessage; // about the copy
};

// Publishes to a folder or to the hosting service. The cancel flag is the page's: set, the work
// ends at its next checkpoint (the transfer to the service at once) and keeps nothing.
class CPublishWorker : public QThread {
  Q_OBJECT
public:
  CPublishWorker(CPublishJob job, std::shared_ptr<std::atomic<bool>> cancel, QObject* parent = nullptr);
  ~CPublishWorker() override;

  const std::shared_ptr<std::atomic<bool>>& CancelFlag() const { return m_pCancel; }
  // After the thread has finished.
  const CPublishResult& Result() const { return m_result; }

signals:
  void Status(const QString& text);
  void Progress(int percent);
  // A stage of the transfer to the service (10 ... 100), told from the worker's thread.
  void Stage(int stage);

protected:
  void run() override;

private:
  void PublishToFolder();
  void PublishToService();

  CPublishJob m_job;
  std::shared_ptr<std::atomic<bool>> m_pCancel;
  CPublishResult m_result;
};

// Sends the e-mail of the last step to the recipients.
class CSendWorker : public QThread {
  Q_OBJECT
public:
  CSendWorker(std::string tourId, std::string url, std::string userName, std::string recipients,
              QObject* parent = nullptr);
  ~CSendWorker() override;

  // After the thread has finished.
  const CServiceOutcome& Outcome() const { return m_outcome; }

protected:
  void run() override;

private:
  std::string m_strTourId, m_strUrl, m_strUserName, m_strRecipients;
  CServiceOutcome m_outcome;
};
