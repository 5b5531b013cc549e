/*
 * Runs ExportVideo on its own thread and keeps the outcome in members for reading after the thread
 * has finished.
 */
#include "videodlg/VideoExportWorker.h"

#include "model/SDAData.h"
#include "videodlg/VideoExportTexts.h"

CVideoExportWorker::CVideoExportWorker(std::unique_ptr<CSDAData> album, CRegistrySettings settings,
                                       CVideoExportRequest request, std::shared_ptr<std::atomic<bool>> cancel,
                                       QObject* parent)
    : QThread(parent), m_pAlbum(std::move(album)), m_settings(std::move(settings)),
      m_request(std::move(request)), m_pCancel(std::move(cancel)) {
  // The destructor and run dereference the flag unchecked, so it must never be null.
  if (!m_pCancel)
    m_pCancel = std::make_shared<std::atomic<bool>>(false);
}

CVideoExportWorker::~CVideoExportWorker() {
  // Set before the wait, which would otherwise last until the whole video is made.
  m_pCancel->store(true);
  wait();
}

void CVideoExportWorker::run() {
  if (!m_pAlbum) {
    m_strError = kVideoNoAlbumCopy;
    return;
  }
  const auto progress = [this](const CVideoExportProgress& at) {
    emit Progress(at.m_nFrame, at.m_nFrames, at.m_dSecondsLeft);
  };
  m_bWritten = ExportVideo(*m_pAlbum, m_settings, m_request, progress, *m_pCancel, m_bCancelled, m_strError);
}
