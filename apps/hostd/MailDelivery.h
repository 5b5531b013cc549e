#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CHostStore;
struct CHostConfig;

// Delivers the outbox on a thread of its own: through the configured mail relay, else as
// .eml files into the data folder's mail folder (named after the message's number, so a
// message written again after a crash replaces its own file). A message is marked delivered
// only after it went out; failed attempts are retried later, at growing intervals, also after
// a restart, so nothing queued is lost.
class CMailDelivery {
public:
  CMailDelivery(CHostStore& store, const CHostConfig& config);
  ~CMailDelivery();
  CMailDelivery(const CMailDelivery&) = delete;
  CMailDelivery& operator=(const CMailDelivery&) = delete;

  void Start();
  // Looks at the outbox now rather than at the next round.
  void Wake();
  // Finishes the message in hand and stops.
  void Stop();

private:
  void Run(std::stop_token stop);
  void DeliverDue();

  CHostStore& m_store;
  const CHostConfig& m_config;
  std::mutex m_mutex;
  std::condition_variable_any m_wake;
  bool m_bWoken = false;
  std::jthread m_thread;
};
