#pragma once

#include "platform/RegistrySettings.h"
#include "videoexport/VideoExport.h"

#include <QThread>
#include <atomic>
#include <memory>
#include <string>

class CSDAData;

// Makes a video of an album on a thread of its own, from its own copy of the album (CopyAlbum,
// the media bytes shared), so the open album is never touched from it. Progress reaches the
// window through the signal, which Qt queues to the window's thread. The cancel flag is the
// window's: set, the job stops soon after and leaves no file.
class CVideoExportWorker : public QThread {
  Q_OBJECT
public:
  CVideoExportWorker(std::unique_ptr<CSDAData> album, CRegistrySettings settings, CVideoExportRequest request,
                     std::shared_ptr<std::atomic<bool>> cancel, QObject* parent = nullptr);
  // Waits for the thread: a running job is stopped first.
  ~CVideoExportWorker() override;

  const std::shared_ptr<std::atomic<bool>>& CancelFlag() const { return m_pCancel; }
  // After the thread has finished: whether the video was written; when not, whether the job
  // was cancelled, and why it failed.
  bool Written() const { return m_bWritten; }
  bool Cancelled() const { return m_bCancelled; }
  const std::string& Error() const { return m_strError; }

signals:
  // frame of frames done; secondsLeft below 0 while not yet known.
  void Progress(qint64 frame, qint64 frames, double secondsLeft);

protected:
  void run() override;

private:
  std::unique_ptr<CSDAData> m_pAlbum;
  CRegistrySettings m_settings;
  CVideoExportRequest m_request;
  std::shared_ptr<std::atomic<bool>> m_pCancel;
  bool m_bWritten = false;
  bool m_bCancelled = false;
  std::string m_strError;
};
