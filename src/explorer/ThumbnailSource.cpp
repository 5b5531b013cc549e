/*
 * Worker threads turn queued picture requests into thumbnails. Request fills a client's queue and
 * wakes the workers; each loops in Work, where TakeJob picks a job, the disk cache or
 * MakeThumbnail supplies the image, and Remember stores it before the done function hears of it.
 * One mutex guards the queues, the in-flight keys and the memory cache, but is not held while a
 * thumbnail is read or made.
 */
#include "explorer/ThumbnailSource.h"

#include <algorithm>

namespace {
// The box comes first, so the first colon ends it even if the path holds colons: box 100 and "a:b"
// give "100:a:b".
std::string MemoryKey(const std::string& path, int box) {
  return std::to_string(box) + ':' + path;
}
std::size_t Cost(const SThumbnail& thumb) {
  return thumb.m_rgb.size() + 256;
}
} // namespace

CThumbnailSource::CThumbnailSource(std::string strCacheFolder, FDone done, int nThreads,
                                   std::size_t nMemoryBudget, std::uint64_t nDiskBudget)
    : m_disk(std::move(strCacheFolder), nDiskBudget), m_nDiskBudget(nDiskBudget), m_done(std::move(done)),
      m_nMemoryBudget(nMemoryBudget) {
  if (nThreads <= 0)
    nThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 0; i < nThreads; ++i)
    m_threads.emplace_back([this] { Work(); });
}

CThumbnailSource::~CThumbnailSource() {
  {
    // Setting the flag under the mutex keeps a worker from missing the wake-up between its check
    // and its wait.
    std::lock_guard lock(m_mutex);
    m_bStop = true;
    m_queues.clear();
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads)
    thread.join();
}

CThumbnailSource::ThumbPtr CThumbnailSource::Find(const std::string& strPath, int nBox) {
  std::lock_guard lock(m_mutex);
  const auto it = m_memory.find(MemoryKey(strPath, nBox));
  if (it == m_memory.end())
    return nullptr;
  // Splicing moves the node without invalidating the iterator kept in m_memory.
  m_lru.splice(m_lru.begin(), m_lru, it->second);
  return it->second->second;
}

void CThumbnailSource::Request(int nClient, const std::vector<std::string>& paths, int nBox) {
  {
    std::lock_guard lock(m_mutex);
    std::deque<SJob>& queue = m_queues[nClient];
    queue.clear();
    for (const std::string& path : paths) {
      if (!path.empty() && m_memory.find(MemoryKey(path, nBox)) == m_memory.end())
        queue.push_back({path, nBox});
    }
  }
  m_wake.notify_all();
}

void CThumbnailSource::ClearMemory() {
  std::lock_guard lock(m_mutex);
  m_memory.clear();
  m_lru.clear();
  m_nMemoryUsed = 0;
}

bool CThumbnailSource::TakeJob(SJob& job) {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (m_bStop)
      return false;
    // The clients take turns, starting after the one served last.
    auto it = m_queues.upper_bound(m_nNextClient);
    // With clients 1 and 2 and client 1 served last, the search starts at 2 and wraps to 1.
    for (std::size_t tried = 0; tried < m_queues.size(); ++tried, ++it) {
      if (it == m_queues.end())
        it = m_queues.begin();
      std::deque<SJob>& queue = it->second;
      while (!queue.empty()) {
        job = std::move(queue.front());
        queue.pop_front();
        const std::string key = MemoryKey(job.m_strPath, job.m_nBox);
        if (m_memory.count(key) != 0 || m_inFlight.count(key) != 0)
          continue; // made already, or being made for another client
        m_inFlight[key] = 1;
        m_nNextClient = it->first;
        return true;
      }
    }
    m_wake.wait(lock);
  }
}

void CThumbnailSource::Remember(const std::string& strMemoryKey, const ThumbPtr& thumb) {
  std::lock_guard lock(m_mutex);
  // Erased under the same lock that adds the memory entry, so TakeJob never sees the key in
  // neither place.
  m_inFlight.erase(strMemoryKey);
  if (m_memory.count(strMemoryKey) != 0)
    return;
  m_lru.emplace_front(strMemoryKey, thumb);
  m_memory[strMemoryKey] = m_lru.begin();
  m_nMemoryUsed += Cost(*thumb);
  // The newest entry stays even when it alone exceeds the budget. With a budget of 1000 and two
  // entries costing 600, the older goes.
  while (m_nMemoryUsed > m_nMemoryBudget && m_lru.size() > 1) {
    m_nMemoryUsed -= Cost(*m_lru.back().second);
    m_memory.erase(m_lru.back().first);
    m_lru.pop_back();
  }
}

void CThumbnailSource::Work() {
  if (!m_bPruned.exchange(true)) // one worker keeps the disk cache within its budget
    m_disk.Prune(m_nDiskBudget);
  SJob job;
  while (TakeJob(job)) {
    const std::string key = CThumbnailDiskCache::KeyOf(job.m_strPath, job.m_nBox);
    auto thumb = std::make_shared<SThumbnail>();
    if (key.empty() || !m_disk.Read(key, *thumb)) {
      *thumb = MakeThumbnail(job.m_strPath, job.m_nBox);
      m_disk.Write(key, *thumb);
    }
    Remember(MemoryKey(job.m_strPath, job.m_nBox), thumb);
    // Runs without the mutex, so the callback can call Find or Request.
    if (m_done)
      m_done(job.m_strPath, job.m_nBox, thumb);
  }
}
