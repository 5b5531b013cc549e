/*
 * Counts failed logins in two maps, one by account and one by address, and turns the counts into
 * lock times. Wait only reads these records; Failed adds to both, and Succeeded drops the
 * account's. These three take the mutex, and the private helpers rely on it being held.
 */
#include "LoginThrottle.h"

#include <algorithm>

namespace {

constexpr std::chrono::seconds kLongestLock{15 * 60};
constexpr std::chrono::seconds kMemory{60 * 60};

} // namespace

// Both values are raised to at least 1: a first lock of zero would stay zero however often Count
// doubled it.
CLoginThrottle::CLoginThrottle(int allowedFailures, std::chrono::seconds firstLock)
    : m_nAllowed(std::max(allowedFailures, 1)), m_firstLock(std::max(firstLock, std::chrono::seconds(1))) {}

std::chrono::seconds CLoginThrottle::Remaining(const Records& records, const std::string& key,
                                               Clock::time_point now) {
  const auto it = records.find(key);
  if (it == records.end() || it->second.m_lockedUntil <= now)
    return std::chrono::seconds(0);
  // Whole seconds, rounded up: a wait of 0.2 s is told as 1.
  return std::chrono::ceil<std::chrono::seconds>(it->second.m_lockedUntil - now);
}

std::chrono::seconds CLoginThrottle::Wait(const std::string& account, const std::string& address,
                                          Clock::time_point now) {
  std::lock_guard lock(m_mutex);
  return std::max(Remaining(m_accounts, account, now), Remaining(m_addresses, address, now));
}

void CLoginThrottle::Forget(Records& records, Clock::time_point now) {
  for (auto it = records.begin(); it != records.end();)
    it = now - it->second.m_last > kMemory && it->second.m_lockedUntil <= now ? records.erase(it)
                                                                              : std::next(it);
  // Goes on until one place is free, since Count inserts a new record right after this.
  while (records.size() >= kMaxRecords) {
    const auto oldest = std::min_element(records.begin(), records.end(), [](const auto& a, const auto& b) {
      return a.second.m_last < b.second.m_last;
    });
    records.erase(oldest);
  }
}

void CLoginThrottle::Count(Records& records, const std::string& key, int allowed, Clock::time_point now) {
  if (records.size() >= kMaxRecords && !records.count(key))
    Forget(records, now);
  CRecord& record = records[key];
  // Forget runs only when the map is full, so a stale record can still turn up here; it starts
  // again from zero.
  if (record.m_nFailures > 0 && now - record.m_last > kMemory)
    record = CRecord();
  ++record.m_nFailures;
  record.m_last = now;
  const int beyond = record.m_nFailures - allowed;
  if (beyond > 0) {
    // With 5 allowed and a first lock of 30 s, the 6th failure locks for 30 s and the 8th for 120
    // s; the 11th would reach 960 s and is cut to 900. Ending the loop at the limit also keeps the
    // doubling from overflowing.
    auto lock = m_firstLock;
    for (int i = 1; i < beyond && lock < kLongestLock; ++i)
      lock *= 2;
    record.m_lockedUntil = now + std::min(lock, kLongestLock);
  }
}

void CLoginThrottle::Failed(const std::string& account, const std::string& address, Clock::time_point now) {
  std::lock_guard lock(m_mutex);
  Count(m_accounts, account, m_nAllowed, now);
  Count(m_addresses, address, 4 * m_nAllowed, now);
}

void CLoginThrottle::Succeeded(const std::string& account) {
  std::lock_guard lock(m_mutex);
  m_accounts.erase(account);
}
