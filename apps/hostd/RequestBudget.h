#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

// The bytes of request bodies the service holds in memory at once. A request reserves its body's
// size before the body is read; when that does not fit, it waits its turn (first come, first
// served; a small request may pass larger ones that wait if it fits). A request larger than the
// whole budget is given the whole budget once nothing else holds any. Safe to use from any thread;
// the granted callbacks run on the thread that made room (or the one that asked, at once).
class CRequestBudget {
public:
  explicit CRequestBudget(std::size_t capacity);

  // Reserves bytes: granted is called once they are, possibly at once (before Acquire returns).
  // The ticket names the wait for Cancel.
  std::uint64_t Acquire(std::size_t bytes, std::function<void()> granted);
  // Gives up a wait that was not granted yet; true when it was still waiting (granted will not
  // be called), false when it had been granted (the bytes are then the caller's to release).
  bool Cancel(std::uint64_t ticket);
  void Release(std::size_t bytes);

  std::size_t Capacity() const { return m_nCapacity; }
  std::size_t InUse();
  std::size_t Waiting();

  // Requests up to this size may pass larger ones that wait.
  static constexpr std::size_t kSmall = 256 * 1024;

private:
  struct CWaiter {
    std::uint64_t m_nTicket;
    std::size_t m_nBytes;
    std::function<void()> m_granted;
  };
  bool Fits(std::size_t bytes) const;
  // Takes the waiters that fit now off the queue, their bytes counted as in use.
  std::deque<CWaiter> TakeGranted();

  const std::size_t m_nCapacity;
  std::mutex m_mutex;
  std::size_t m_nInUse = 0;
  std::uint64_t m_nNextTicket = 1;
  std::deque<CWaiter> m_waiters;
};
