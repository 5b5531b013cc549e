#pragma once

#include "platform/UserDialogs.h"

class QWidget;

// Messages, questions and pickers as the steps' own windows, for a page that is given no
// dialogs of the program's.
class CMessageBoxDialogs : public IUserDialogs {
public:
  explicit CMessageBoxDialogs(QWidget* parent) : m_pParent(parent) {}

  void ShowMessage(std::string_view caption, std::string_view text, EIcon icon) override;
  EAnswer AskYesNoCancel(std::string_view caption, std::string_view text) override;
  bool ChooseSaveFile(std::string_view title, std::string& path) override;
  bool ChooseFolder(std::string_view title, std::string& folder) override;
  void BeginWait() override;
  void EndWait() override;

private:
  QWidget* m_pParent;
};
