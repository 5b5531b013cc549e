#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// Runs the event loop until done() holds; false when it does not within the allowance, which
// is kept far above what any machine needs so that it only ends a test that would hang.
template <typename F> bool WaitUntil(F done, int allowanceMs = 120000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > allowanceMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}
