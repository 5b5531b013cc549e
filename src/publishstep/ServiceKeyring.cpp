/*
 * Reads, writes and deletes an account's password through QtKeychain, turning its asynchronous
 * jobs into calls that return a result. Each method sets up a job on its stack and hands it to
 * Run, which spins a local event loop until the job finishes. Since other events are handled
 * meanwhile, a caller can be re-entered before its call returns.
 */
#include "publishstep/ServiceKeyring.h"

#include "publishstep/DoneStepLogic.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// Runs a job to its end, with the events going on meanwhile.
CServiceKeyring::EResult Run(QKeychain::Job& job, std::string& why) {
  // The job lives on the caller's stack, so it must not delete itself when it finishes, as these
  // jobs do by default.
  job.setAutoDelete(false);
  QEventLoop loop;
  // Connected before the start, so the finish cannot be missed and leave the loop running.
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  switch (job.error()) {
  case QKeychain::NoError:
    return CServiceKeyring::EResult::kDone;
  case QKeychain::EntryNotFound:
    return CServiceKeyring::EResult::kNotFound;
  default:
    // Written in this branch alone, so an earlier reason remains after a later success.
    why = job.errorString().toStdString();
    return CServiceKeyring::EResult::kNoKeyring;
  }
}

} // namespace

CServiceKeyring::CServiceKeyring(std::string service) : m_strService(std::move(service)) {}

CServiceKeyring::EResult CServiceKeyring::Read(const std::string& account, std::string& password) {
  QKeychain::ReadPasswordJob job(QString::fromStdString(m_strService));
  job.setInsecureFallback(false); // never a file of our own in place of the keyring
  job.setKey(QString::fromStdString(account));
  const EResult result = Run(job, m_strWhy);
  // Any result but kDone empties the caller's string, so no old password is left in it.
  password = result == EResult::kDone ? job.textData().toStdString() : std::string();
  return result;
}

CServiceKeyring::EResult CServiceKeyring::Write(const std::string& account, const std::string& password) {
  QKeychain::WritePasswordJob job(QString::fromStdString(m_strService));
  job.setInsecureFallback(false);
  job.setKey(QString::fromStdString(account));
  job.setTextData(QString::fromStdString(password));
  return Run(job, m_strWhy);
}

CServiceKeyring::EResult CServiceKeyring::Remove(const std::string& account) {
  QKeychain::DeletePasswordJob job(QString::fromStdString(m_strService));
  job.setInsecureFallback(false);
  job.setKey(QString::fromStdString(account));
  return Run(job, m_strWhy);
}

std::string KeyringAccount(const std::string& userId, const std::string& serviceRequestUrl) {
  return userId + "@" + ServiceWebAddress(serviceRequestUrl);
}
