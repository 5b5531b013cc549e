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

// "FIRST-LAST" or a single "N" (then first and last are N), pages counted from 1 as the
// commands take them; false for anything else, or a range that ends before it starts.
bool ParsePageRange(std::string_view text, int& first, int& last);
// True when the album has the pages first to last (counted from 1; first -1: the whole album);
// else says on stderr how many it has and returns false.
bool PagesWithinAlbum(std::string_view command, const CSDAData& data, int first, int last);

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
