#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

// The brake on password guessing. Each account may give allowedFailures wrong passwords, each
// client address four times as many; after that every further one locks the account (or the
// address) for firstLock, twice as long with each next failure, up to a quarter of an hour.
// While locked, logins are refused without looking at the password. A success clears the
// account's count (not the address's: a guesser's own account must not wipe its record); a
// record is forgotten an hour after its last failure. Names of accounts that do not exist are
// counted like the others, so the answer tells nothing about which exist. Safe to use from any
// thread.
class CLoginThrottle {
public:
  using Clock = std::chrono::steady_clock;

  CLoginThrottle(int allowedFailures, std::chrono::seconds firstLock);

  // How long a login of account from address has to wait; zero: it may be tried now.
  std::chrono::seconds Wait(const std::string& account, const std::string& address, Clock::time_point now);
  void Failed(const std::string& account, const std::string& address, Clock::time_point now);
  void Succeeded(const std::string& account);

  // Records kept at most, each kind; the oldest go first.
  static constexpr std::size_t kMaxRecords = 100000;

private:
  struct CRecord {
    int m_nFailures = 0;
    Clock::time_point m_last;
    Clock::time_point m_lockedUntil;
  };
  using Records = std::map<std::string, CRecord>;
  void Count(Records& records, const std::string& key, int allowed, Clock::time_point now);
  static std::chrono::seconds Remaining(const Records& records, const std::string& key,
                                        Clock::time_point now);
  static void Forget(Records& records, Clock::time_point now);

  const int m_nAllowed;
  const std::chrono::seconds m_firstLock;
  std::mutex m_mutex;
  Records m_accounts, m_addresses;
};
