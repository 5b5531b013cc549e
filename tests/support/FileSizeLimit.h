#pragma once

#include <csignal>
#include <sys/resource.h>

// Limits the size of the files this process, and every program it starts meanwhile, may write
// (RLIMIT_FSIZE) for its lifetime: a write past the limit fails with EFBIG as on a full disk,
// for root too. SIGXFSZ is ignored meanwhile (inherited by programs started), so the write
// fails instead of ending the process. Both are put back when it goes out of scope.
class CFileSizeLimit {
public:
  explicit CFileSizeLimit(rlim_t bytes) {
    m_bSet = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
    m_previousAction = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_previous;
    limit.rlim_cur = bytes;
    m_bSet = m_bSet && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;
  ~CFileSizeLimit() {
    if (m_bSet)
      ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousAction);
  }

  // False when the limit could not be set.
  bool IsSet() const { return m_bSet; }

private:
  struct rlimit m_previous {};
  void (*m_previousAction)(int) = SIG_DFL;
  bool m_bSet = false;
};
