#pragma once

#include <string>
#include <string_view>

// Every message box, question, file picker and wait cursor the program shows goes through
// this interface: the desktop shell puts up real windows, the command line prints or answers
// by its options, and tests answer as each case needs.
class IUserDialogs {
public:
  enum class EIcon { kInformation, kWarning, kError };
  enum class EAnswer { kYes, kNo, kCancel };

  virtual ~IUserDialogs() = default;

  virtual void ShowMessage(std::string_view caption, std::string_view text, EIcon icon) = 0;
  virtual EAnswer AskYesNoCancel(std::string_view caption, std::string_view text) = 0;
  // The save-file prompt: path holds the proposed file on entry and the chosen one on return.
  // False when the user cancels.
  virtual bool ChooseSaveFile(std::string_view title, std::string& path) = 0;
  // Long work begins and ends (nested calls pair up).
  virtual void BeginWait() {}
  virtual void EndWait() {}
};

// Shows the wait cursor for its lifetime.
class CWaitCursor {
public:
  explicit CWaitCursor(IUserDialogs& dialogs) : m_dialogs(dialogs) { m_dialogs.BeginWait(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  ~CWaitCursor() { m_dialogs.EndWait(); }

private:
  IUserDialogs& m_dialogs;
};
