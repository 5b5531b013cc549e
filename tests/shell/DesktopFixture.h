#pragma once

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/UserDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <string>
#include <vector>

// Dialogs that answer as a test says and remember what they were shown.
class CTestDialogs : public IUserDialogs {
public:
  void ShowMessage(std::string_view caption, std::string_view text, EIcon) override {
    m_messages.push_back(std::string(caption) + ": " + std::string(text));
  }
  EAnswer AskYesNoCancel(std::string_view, std::string_view text) override {
    m_questions.emplace_back(text);
    return m_answer;
  }
  bool ChooseSaveFile(std::string_view, std::string& path) override {
    if (m_strChosen.empty())
      return false;
    path = m_strChosen;
    return true;
  }
  bool ChooseOpenFile(std::string_view, std::string_view, std::string& path) override {
    return ChooseSaveFile("", path);
  }
  bool ChooseFolder(std::string_view, std::string& folder) override {
    if (m_strFolder.empty())
      return false;
    folder = m_strFolder;
    return true;
  }

  std::vector<std::string> m_messages;
  std::vector<std::string> m_questions;
  EAnswer m_answer = EAnswer::kNo;
  std::string m_strChosen; // the file the pickers choose; "" cancels
  std::string m_strFolder; // the folder the folder picker chooses; "" cancels
};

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
