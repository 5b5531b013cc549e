/*
 * Counts reserved bytes against a fixed capacity and queues the requests that do not fit. Acquire
 * either reserves at once or appends a waiter; Release and Cancel use TakeGranted to move fitting
 * waiters out, their bytes already counted. One mutex guards the count, the ticket numbers and the
 * queue.
 */
#include "RequestBudget.h"

#include <algorithm>

CRequestBudget::CRequestBudget(std::size_t capacity) : m_nCapacity(std::max<std::size_t>(capacity, 1)) {}

bool CRequestBudget::Fits(std::size_t bytes) const {
  // One request larger than the budget goes alone.
  if (bytes >= m_nCapacity)
    return m_nInUse == 0;
  return m_nInUse + bytes <= m_nCapacity;
}

std::uint64_t CRequestBudget::Acquire(std::size_t bytes, std::function<void()> granted) {
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(m_mutex);
    ticket = m_nNextTicket++;
    // A request over kSmall queues behind existing waiters even when it would fit; one of 100 KB
    // goes straight through if there is room.
    if (!Fits(bytes) || (!m_waiters.empty() && bytes > kSmall)) {
      m_waiters.push_back({ticket, bytes, std::move(granted)});
      return ticket;
    }
    m_nInUse += bytes;
  }
  granted();
  return ticket;
}

bool CRequestBudget::Cancel(std::uint64_t ticket) {
  std::deque<CWaiter> granted;
  bool waited = false;
  {
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_waiters.begin(), m_waiters.end(),
                                 [ticket](const CWaiter& waiter) { return waiter.m_nTicket == ticket; });
    if (it != m_waiters.end()) {
      m_waiters.erase(it);
      waited = true;
      // The one that left may have held up those behind it.
      granted = TakeGranted();
    }
  }
  // Called after the lock is given up: a callback may itself call Acquire or Release, which would
  // deadlock on the non-recursive m_mutex.
  for (CWaiter& waiter : granted)
    waiter.m_granted();
  return waited;
}

void CRequestBudget::Release(std::size_t bytes) {
  std::deque<CWaiter> granted;
  {
    std::lock_guard lock(m_mutex);
    // Clamped so that releasing more than is counted stops at 0 instead of wrapping the unsigned
    // value.
    m_nInUse -= std::min(bytes, m_nInUse);
    granted = TakeGranted();
  }
  for (CWaiter& waiter : granted)
    waiter.m_granted();
}

std::deque<CRequestBudget::CWaiter> CRequestBudget::TakeGranted() {
  std::deque<CWaiter> granted;
  // In order while they fit; then the small ones further back that still fit.
  while (!m_waiters.empty() && Fits(m_waiters.front().m_nBytes)) {
    m_nInUse += m_waiters.front().m_nBytes;
    granted.push_back(std::move(m_waiters.front()));
    m_waiters.pop_front();
  }
  for (auto it = m_waiters.begin(); it != m_waiters.end();) {
    if (it->m_nBytes <= kSmall && Fits(it->m_nBytes)) {
      m_nInUse += it->m_nBytes;
      granted.push_back(std::move(*it));
      it = m_waiters.erase(it);
    } else {
      ++it;
    }
  }
  return granted;
}

std::size_t CRequestBudget::InUse() {
  std::lock_guard lock(m_mutex);
  return m_nInUse;
}

std::size_t CRequestBudget::Waiting() {
  std::lock_guard lock(m_mutex);
  return m_waiters.size();
}
