#pragma once

#include "ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <string>
#include <vector>

// Runs the event loop until done() holds; false when it did not within the allowance, which is
// kept far above what any machine needs so that it only stops a test that would hang.
template <typename F> bool WaitUntil(F done, int allowanceMs = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > allowanceMs)
      return false;
    QTest::qWait(10);
  }
  return true;
}
