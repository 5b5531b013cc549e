#pragma once

#include "explorer/Thumbnail.h"
#include "explorer/ThumbnailCache.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// Makes thumbnails on worker threads, never on the caller's: each one is looked up in memory,
// then on disk, and made from the picture only when neither has it. Callers ask for a list of
// pictures in the order they want them (the visible ones first); a new list from the same
// client replaces what that client still had waiting. Each finished thumbnail is handed to the
// done function on a worker thread; the memory keeps the most recently used within a budget.
class CThumbnailSource {
public:
  using ThumbPtr = std::shared_ptr<const SThumbnail>;
  using FDone = std::function<void(const std::string& strPath, int nBox, const ThumbPtr& thumb)>;

  // The disk cache is kept within this many bytes (pruned once, on a worker, at the start).
  static constexpr std::uint64_t kDiskBudget = CThumbnailDiskCache::kDefaultMaxBytes;

  // strCacheFolder "" keeps nothing on disk; nThreads 0 uses one per core.
  CThumbnailSource(std::string strCacheFolder, FDone done, int nThreads = 0,
                   std::size_t nMemoryBudget = 192u << 20, std::uint64_t nDiskBudget = kDiskBudget);
  // Waits for the thumbnails being made; drops those waiting.
  ~CThumbnailSource();
  CThumbnailSource(const CThumbnailSource&) = delete;
  CThumbnailSource& operator=(const CThumbnailSource&) = delete;

  // The thumbnail when it is in memory; nullptr otherwise.
  ThumbPtr Find(const std::string& strPath, int nBox);
  // Replaces client nClient's waiting requests by these pictures, in this order.
  void Request(int nClient, const std::vector<std::string>& paths, int nBox);
  // Forgets what is in memory (the disk cache stays).
  void ClearMemory();

private:
  struct SJob {
    std::string m_strPath;
    int m_nBox = 0;
  };
  void Work();
  bool TakeJob(SJob& job);
  void Remember(const std::string& strMemoryKey, const ThumbPtr& thumb);

  CThumbnailDiskCache m_disk;
  std::uint64_t m_nDiskBudget;
  std::atomic<bool> m_bPruned{false};
  FDone m_done;
  std::size_t m_nMemoryBudget;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_bStop = false;
  std::map<int, std::deque<SJob>> m_queues; // per client
  int m_nNextClient = 0;                    // the queues take turns
  // Memory: most recently used at the front.
  std::list<std::pair<std::string, ThumbPtr>> m_lru;
  std::unordered_map<std::string, std::list<std::pair<std::string, ThumbPtr>>::iterator> m_memory;
  std::size_t m_nMemoryUsed = 0;
  std::unordered_map<std::string, int> m_inFlight; // memory keys being made now

  std::vector<std::thread> m_threads;
};
