#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CImageData;
class CMediaSpool;
enum class EPictureHold;

// The picture files of an album read (and turned upright where they ask) on all cores while
// the album is built on this thread: the album builder takes each picture from here instead of
// reading its file again. One at a time on a thread; pictures not taken are dropped with it.
class CPictureReadAhead {
public:
  // spool (when given) keeps the bytes ReadPictureFile would hold in memory; it outlives this.
  CPictureReadAhead(const std::vector<std::string>& paths, EPictureHold hold, CMediaSpool* spool = nullptr);
  ~CPictureReadAhead();
  CPictureReadAhead(const CPictureReadAhead&) = delete;
  CPictureReadAhead& operator=(const CPictureReadAhead&) = delete;

  // The picture of path as ReadPictureFile gives it (null when the file is not a picture),
  // waiting until it is read; found is false when this thread has no read-ahead for path (or
  // it was taken already), and the caller reads the file itself.
  static std::unique_ptr<CImageData> Take(const std::string& path, bool& found);
  // Whether the file of path is a picture (ReadPictureFile gave one), waiting until it is read;
  // false when path is not one of the paths given.
  bool IsPicture(const std::string& path);

private:
  struct SItem {
    std::string m_strPath;
    std::unique_ptr<CImageData> m_image;
    bool m_bDone = false;
    bool m_bTaken = false;
  };
  void Work();

  std::vector<SItem> m_items;
  std::mutex m_mutex;
  std::condition_variable m_done;
  std::size_t m_nNext = 0;
  bool m_bStop = false;
  EPictureHold m_hold;
  CMediaSpool* m_pSpool;
  CPictureReadAhead* m_pOuter;
  std::vector<std::jthread> m_workers;
};
