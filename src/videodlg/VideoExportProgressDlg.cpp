/*
 * Shows a running export and closes itself when the worker's thread ends. Run starts the thread
 * and then the window's event loop, which delivers the worker's Progress and finished signals to
 * ShowProgress and Ended. Cancelling only sets the shared flag; the window then waits for Ended
 * like any other run. m_bEnded marks that point, after which progress is ignored and reject closes
 * at once.
 */
#include "videodlg/VideoExportProgressDlg.h"

#include "videodlg/VideoExportTexts.h"
#include "videodlg/VideoExportWorker.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

CVideoExportProgressDlg::CVideoExportProgressDlg(CVideoExportWorker* worker, const QString& file,
                                                 QWidget* parent)
    : QDialog(parent), m_pWorker(worker) {
  setWindowTitle(Q(kExportVideoCaption));
  setAccessibleName(Q(kVideoProgressCaption));
  auto* layout = new QVBoxLayout(this);
  auto* making = new QLabel(Q(kVideoMaking).arg(QFileInfo(file).fileName()), this);
  making->setAccessibleName(making->text());
  layout->addWidget(making);
  m_pBar = new QProgressBar(this);
  m_pBar->setAccessibleName(Q(kVideoProgressName));
  m_pBar->setMinimumWidth(360);
  m_pBar->setRange(0, 0); // busy until the frames are counted
  layout->addWidget(m_pBar);
  m_pFrames = new QLabel(this);
  m_pFrames->setAccessibleName(Q(kVideoFramesName));
  layout->addWidget(m_pFrames);
  m_pTimeLeft = new QLabel(Q(VideoTimeLeftText(-1)), this);
  m_pTimeLeft->setAccessibleName(Q(kVideoTimeLeftName));
  layout->addWidget(m_pTimeLeft);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  m_pCancel = new QPushButton(Q(kVideoCancel), this);
  m_pCancel->setAccessibleName(Q(kVideoCancel));
  row->addWidget(m_pCancel);
  layout->addLayout(row);
  connect(m_pCancel, &QPushButton::clicked, this, &CVideoExportProgressDlg::reject);
  if (m_pWorker != nullptr) {
    // As a child the worker is deleted with this window, so its results can be read only while the
    // window exists.
    m_pWorker->setParent(this);
    connect(m_pWorker, &CVideoExportWorker::Progress, this, &CVideoExportProgressDlg::ShowProgress);
    connect(m_pWorker, &QThread::finished, this, &CVideoExportProgressDlg::Ended);
  }
}

int CVideoExportProgressDlg::Run() {
  if (m_pWorker == nullptr)
    return Rejected;
  // Signals sent before exec starts its loop wait in the queue, so starting the thread first loses
  // none.
  m_pWorker->start();
  m_pCancel->setFocus();
  return exec();
}

void CVideoExportProgressDlg::ShowProgress(qint64 frame, qint64 frames, double secondsLeft) {
  if (m_bEnded || frames <= 0)
    return;
  // The bar counts in int, so a larger frame count is cut to INT_MAX and the value is held within
  // the same top.
  const int top = static_cast<int>(std::min<qint64>(frames, INT_MAX));
  m_pBar->setRange(0, top);
  m_pBar->setValue(static_cast<int>(std::clamp<qint64>(frame, 0, top)));
  m_pFrames->setText(QString::fromStdString(VideoFramesText(frame, frames)));
  // Progress can still arrive after a cancel and must not overwrite the "Cancelling..." text.
  if (!m_pWorker->CancelFlag()->load())
    m_pTimeLeft->setText(QString::fromStdString(VideoTimeLeftText(secondsLeft)));
}

void CVideoExportProgressDlg::reject() {
  // The window stays until the job has ended, so that no file is left behind it.
  if (m_bEnded || m_pWorker == nullptr || !m_pWorker->isRunning()) {
    QDialog::reject();
    return;
  }
  m_pWorker->CancelFlag()->store(true);
  m_pCancel->setEnabled(false);
  m_pTimeLeft->setText(Q(kVideoCancelling));
}

void CVideoExportProgressDlg::Ended() {
  m_bEnded = true;
  m_pWorker->wait();
  // Written decides, not the cancel flag: a cancel that comes too late to stop the job still
  // closes the window as accepted.
  if (m_pWorker->Written())
    accept();
  else
    QDialog::reject();
}
