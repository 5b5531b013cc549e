#pragma once

#include <QDialog>

class CVideoExportWorker;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a video being made: the frames done of all on a bar and in words, the time
// still to go, and Cancel, which stops the job (it leaves no file) and closes the window once
// the job has ended. Closing the window or Esc cancels too. The window runs the worker it is
// given (its child) and closes when it ends: accepted when the video was written.
class CVideoExportProgressDlg : public QDialog {
  Q_OBJECT
public:
  // worker: not yet started; the dialog takes it as its child.
  CVideoExportProgressDlg(CVideoExportWorker* worker, const QString& file, QWidget* parent = nullptr);

  // Starts the worker and shows the window until the worker has ended; QDialog::Accepted when
  // the video was written.
  int Run();

  CVideoExportWorker* Worker() const { return m_pWorker; }
  QPushButton* CancelButton() const { return m_pCancel; }

  void reject() override;

private:
  void ShowProgress(qint64 frame, qint64 frames, double secondsLeft);
  void Ended();

  CVideoExportWorker* m_pWorker = nullptr;
  QProgressBar* m_pBar = nullptr;
  QLabel* m_pFrames = nullptr;
  QLabel* m_pTimeLeft = nullptr;
  QPushButton* m_pCancel = nullptr;
  bool m_bEnded = false;
};
