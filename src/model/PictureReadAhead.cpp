/*
 * Reads picture files on worker threads and hands them to the thread that created the object.
 * Workers claim items by advancing m_nNext under the mutex, read without it, then publish the
 * result and wake waiters. Take finds the current object through a thread-local pointer, so
 * callers need no reference to it.
 */
#include "model/PictureReadAhead.h"

#include "model/ImageLibrary.h"
#include "model/MediaCache.h"

namespace {
thread_local CPictureReadAhead* t_pCurrent = nullptr;
} // namespace

CPictureReadAhead::CPictureReadAhead(const std::vector<std::string>& paths, EPictureHold hold,
                                     CMediaSpool* spool)
    : m_hold(hold), m_pSpool(spool), m_pOuter(t_pCurrent) {
  for (const std::string& path : paths) {
    if (!path.empty())
      m_items.push_back({path, nullptr});
  }
  t_pCurrent = this;
  const int threads = MediaThreadCount(static_cast<int>(m_items.size()));
  // Workers start only once the list is complete: it never grows afterwards, so they can read
  // paths without the lock and references to items stay valid.
  for (int t = 0; t < threads && !m_items.empty(); ++t)
    m_workers.emplace_back([this] { Work(); });
}

CPictureReadAhead::~CPictureReadAhead() {
  {
    const std::lock_guard lock(m_mutex);
    m_bStop = true;
  }
  // A worker finishes the picture it is reading before it sees m_bStop, so this can wait a while.
  m_workers.clear(); // joins
  t_pCurrent = m_pOuter;
}

void CPictureReadAhead::Work() {
  for (;;) {
    std::size_t index = 0;
    {
      const std::lock_guard lock(m_mutex);
      if (m_bStop || m_nNext == m_items.size())
        return;
      index = m_nNext++;
    }
    std::unique_ptr<CImageData> image = ReadPictureFile(m_items[index].m_strPath, -1, m_hold, m_pSpool);
    {
      const std::lock_guard lock(m_mutex);
      m_items[index].m_image = std::move(image);
      m_items[index].m_bDone = true;
    }
    m_done.notify_all();
  }
}

bool CPictureReadAhead::IsPicture(const std::string& path) {
  std::unique_lock lock(m_mutex);
  for (SItem& item : m_items) {
    if (item.m_strPath != path)
      continue;
    m_done.wait(lock, [&item] { return item.m_bDone; });
    return item.m_image != nullptr || item.m_bTaken;
  }
  return false;
}

std::unique_ptr<CImageData> CPictureReadAhead::Take(const std::string& path, bool& found) {
  found = false;
  CPictureReadAhead* self = t_pCurrent;
  if (!self)
    return nullptr;
  std::unique_lock lock(self->m_mutex);
  for (SItem& item : self->m_items) {
    // A path given twice has two items; skipping the taken one lets a second Take get its own
    // picture.
    if (item.m_bTaken || item.m_strPath != path)
      continue;
    self->m_done.wait(lock, [&item] { return item.m_bDone; });
    item.m_bTaken = true;
    found = true;
    return std::move(item.m_image);
  }
  return nullptr;
}
