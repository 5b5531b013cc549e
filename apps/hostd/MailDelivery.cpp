/*
 * Runs a loop on one thread: send what is due, then sleep up to 30 seconds, or less if Wake or
 * Stop cuts in. Each result is written back to the store before the next message is taken. m_mutex
 * guards m_bWoken and is not held while mail goes out, so Wake need not wait for a delivery. The
 * store and configuration are held by reference and must outlive this object.
 */
#include "MailDelivery.h"

#include "HostConfig.h"
#include "HostStore.h"
#include "SmtpSender.h"
#include "UnixTime.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <chrono>
#include <iostream>

namespace {

// 30 s after the first failure, doubling up to six hours.
std::int64_t RetryDelay(int attempts) {
  // attempts counts the failures before this one: 0 gives 30 s, 3 gives 240 s, and 10 gives 30720
  // s, cut to 21600. The cap of 20 keeps the shift within 64 bits.
  return std::min<std::int64_t>(std::int64_t{30} << std::min(attempts, 20), 6 * 3600);
}

bool WriteEml(const std::string& folder, const COutboxMessage& message, std::string& error) {
  if (!WriteFileAtomically(folder + "/" + std::to_string(message.m_nId) + ".eml", message.m_strText.data(),
                           message.m_strText.size(), 0640)) {
    error = "cannot write into " + folder;
    return false;
  }
  return true;
}

} // namespace

CMailDelivery::CMailDelivery(CHostStore& store, const CHostConfig& config)
    : m_store(store), m_config(config) {}

CMailDelivery::~CMailDelivery() {
  Stop();
}

void CMailDelivery::Start() {
  m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void CMailDelivery::Wake() {
  {
    std::lock_guard lock(m_mutex);
    m_bWoken = true;
  }
  m_wake.notify_all();
}

void CMailDelivery::Stop() {
  // Not joinable before Start or after an earlier Stop, so the destructor may call this again.
  if (m_thread.joinable()) {
    m_thread.request_stop();
    m_wake.notify_all();
    m_thread.join();
  }
}

void CMailDelivery::Run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    DeliverDue();
    std::unique_lock lock(m_mutex);
    // The flag keeps a Wake that came during DeliverDue: the wait then returns at once instead of
    // losing it.
    m_wake.wait_for(lock, stop, std::chrono::seconds(30), [this] { return m_bWoken; });
    m_bWoken = false;
  }
}

void CMailDelivery::DeliverDue() {
  std::vector<COutboxMessage> due;
  while (m_store.DueMessages(UnixNow(), 50, due) && !due.empty()) {
    for (const COutboxMessage& message : due) {
      std::string error;
      const bool sent =
          m_config.m_strSmtpUrl.empty()
              ? WriteEml(m_store.MailFolder(), message, error)
              : SendBySmtp({m_config.m_strSmtpUrl, m_config.m_strSmtpUser, m_config.m_strSmtpPassword},
                           message.m_strSender, message.m_strRecipient, message.m_strText, error);
      if (sent)
        std::clog << "mail " << message.m_nId << " delivered for viewer=" << message.m_strViewerId << "\n";
      else
        std::clog << "mail " << message.m_nId << " not delivered (attempt " << message.m_nAttempts + 1
                  << "): " << error << "\n";
      // A failure moves the next attempt at least 30 s ahead, so the enclosing loop does not retry
      // the message straight away.
      const bool marked =
          sent ? m_store.MarkDelivered(message.m_nId, UnixNow())
               : m_store.MarkAttemptFailed(message.m_nId, UnixNow() + RetryDelay(message.m_nAttempts), error);
      if (!marked) {
        // Not marked, the message would come round again at once: wait for the next round.
        std::clog << "mail " << message.m_nId << " cannot be marked: " << m_store.LastError() << "\n";
        return;
      }
    }
    if (m_thread.get_stop_token().stop_requested())
      return;
  }
}
