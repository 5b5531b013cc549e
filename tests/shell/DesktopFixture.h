#pragma once

#include "ScopedEnv.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <string>
#include <vector>

// The dialogs of the desktop tests.
using CTestDialogs = CScriptedDialogs;

// Each test with a settings file of its own.
struct CDesktopEnvironment {
  CTempDir m_dir;
  CScopedEnv m_config{"SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")};
  std::string SettingsFile() const { return m_dir.Path("settings.ini"); }
};

// Runs the event loop until the condition holds; false when it never does within the limit
// (generous: the limit only ends a test that would otherwise hang).
inline bool WaitUntil(const std::function<bool()>& condition, int limitMs = 120000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > limitMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}
