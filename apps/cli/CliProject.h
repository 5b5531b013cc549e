#pragma once

#include "platform/UserDialogs.h"

#include <string>
#include <string_view>

class CSDAData;

// While alive: the MP3 encoder is installed and the writer's and encoder's errors are printed
// as warnings of the command ("slidewright-cli generate: warning: ...").
class CCliMediaScope {
public:
  explicit CCliMediaScope(std::string command);
  CCliMediaScope(const CCliMediaScope&) = delete;
  CCliMediaScope& operator=(const CCliMediaScope&) = delete;
  ~CCliMediaScope();
};

// Loads the project file as the desktop program opens it: an older ".sda" project is converted
// in memory (unless keepOldForm), the file is not written. When it cannot be opened or is not a
// project, says so on stderr (prefixed by the command) and returns false.
bool LoadCliProject(std::string_view command, const std::string& path, CSDAData& data,
                    bool keepOldForm = false);

// The dialogs of a command without a window: messages go to stderr prefixed by the command
// (and the caption, when it adds something), questions are cancelled, no file is chosen.
class CCliDialogs : public IUserDialogs {
public:
  CCliDialogs(std::string command, bool showCaption)
      : m_strCommand(std::move(command)), m_bCaption(showCaption) {}
  void ShowMessage(std::string_view caption, std::string_view text, EIcon) override;
  EAnswer AskYesNoCancel(std::string_view, std::string_view) override { return EAnswer::kCancel; }
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }

private:
  std::string m_strCommand;
  bool m_bCaption;
};
