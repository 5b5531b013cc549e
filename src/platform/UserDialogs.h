#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A font as the font picker shows and returns it.
struct CFontChoice {
  std::string m_strFace;
  int m_nPointSize = 10;
  bool m_bBold = false;
  bool m_bItalic = false;
};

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
  // A question answered with OK or Cancel; true for OK. By default the yes/no question's Yes.
  virtual bool AskOkCancel(std::string_view caption, std::string_view text) {
    return AskYesNoCancel(caption, text) == EAnswer::kYes;
  }
  // The save-file prompt: path holds the proposed file on entry and the chosen one on return.
  // False when the user cancels.
  virtual bool ChooseSaveFile(std::string_view title, std::string& path) = 0;
  // The pickers of the desktop program; each gets the current choice on entry and gives the
  // new one on return, false (nothing changed) when the user cancels. Where there is no
  // person to ask, they cancel. filter lists name patterns as "Projects (*.sdw *.sda)".
  virtual bool ChooseOpenFile(std::string_view /*title*/, std::string_view /*filter*/,
                              std::string& /*path*/) {
    return false;
  }
  virtual bool ChooseFolder(std::string_view /*title*/, std::string& /*folder*/) { return false; }
  // The save-file prompt of a file the program makes from the album (a video): filter lists the
  // kinds offered as "MP4 video (*.mp4);;WebM video (*.webm)", the first one the default, and a
  // name typed without an extension gets the chosen kind's. Cancels where there is no person.
  virtual bool ChooseExportFile(std::string_view /*title*/, std::string_view /*filter*/,
                                std::string& /*path*/) {
    return false;
  }
  // A message with two answers named by their buttons (accept, reject); true for accept. By
  // default the OK/Cancel question's OK.
  virtual bool AskTwoWay(std::string_view caption, std::string_view text, std::string_view /*accept*/,
                         std::string_view /*reject*/) {
    return AskOkCancel(caption, text);
  }
  // colour is a project colour, 0x00BBGGRR.
  virtual bool ChooseColour(std::uint32_t& /*colour*/) { return false; }
  virtual bool ChooseFont(CFontChoice& /*font*/) { return false; }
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
