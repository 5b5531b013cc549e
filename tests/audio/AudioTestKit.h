#pragma once

#include "platform/UserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <string>
#include <vector>

// The person at the audio controller in a test: every message is kept, the file picker gives
// m_strChoice (or cancels when it is empty).
class CAnsweringDialogs : public IUserDialogs {
public:
  struct SMessage {
    std::string m_strCaption, m_strText;
    EIcon m_icon;
  };
  void ShowMessage(std::string_view caption, std::string_view text, EIcon icon) override {
    m_messages.push_back({std::string(caption), std::string(text), icon});
  }
  EAnswer AskYesNoCancel(std::string_view, std::string_view) override { return EAnswer::kCancel; }
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }
  bool ChooseOpenFile(std::string_view title, std::string_view filter, std::string& path) override {
    m_strPickerTitle = title;
    m_strPickerFilter = filter;
    m_strPickerStart = path;
    if (m_strChoice.empty())
      return false;
    path = m_strChoice;
    return true;
  }

  std::vector<SMessage> m_messages;
  std::string m_strChoice;
  std::string m_strPickerTitle, m_strPickerFilter, m_strPickerStart;
};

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
