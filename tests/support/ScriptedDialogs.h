#pragma once

#include "platform/UserDialogs.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The person at the program in a test: every message and question is kept, questions are
// answered from a queue (then with m_answer), and the pickers give what the test set for them
// (cancelling when it is empty).
class CScriptedDialogs : public IUserDialogs {
public:
  void ShowMessage(std::string_view caption, std::string_view text, EIcon icon) override;
  EAnswer AskYesNoCancel(std::string_view caption, std::string_view text) override;
  bool ChooseSaveFile(std::string_view title, std::string& path) override;
  bool ChooseOpenFile(std::string_view title, std::string_view filter, std::string& path) override;
  bool ChooseExportFile(std::string_view title, std::string_view filter, std::string& path) override;
  bool ChooseFolder(std::string_view title, std::string& folder) override;
  bool ChooseColour(std::uint32_t& colour) override;

  std::vector<std::string> m_messages;  // each message as "caption: text"
  std::vector<EIcon> m_icons;           // the icon of each message, in step with m_messages
  std::vector<std::string> m_questions; // the text of each question
  // Messages and questions together, in the order shown, and the parts of the last one
  // ("" when there is none).
  struct CShown {
    std::string m_strCaption, m_strText;
  };
  std::vector<CShown> m_shown;
  std::string LastCaption() const { return m_shown.empty() ? std::string() : m_shown.back().m_strCaption; }
  std::string LastText() const { return m_shown.empty() ? std::string() : m_shown.back().m_strText; }

  std::deque<EAnswer> m_answers;         // the answers to the next questions, in order
  EAnswer m_answer = EAnswer::kNo;       // the answer once the queue is empty
  std::string m_strChosen;               // the file the file pickers choose
  std::string m_strFolder;               // the folder the folder picker chooses
  std::optional<std::uint32_t> m_colour; // the colour the colour picker chooses
  // What the last file picker was opened with: its title, filter and starting path.
  std::string m_strPickerTitle, m_strPickerFilter, m_strPickerStart;
};
