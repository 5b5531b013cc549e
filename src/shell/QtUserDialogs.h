#pragma once

#include "platform/UserDialogs.h"

#include <QPointer>
#include <QWidget>

// The program's messages, questions, pickers and wait cursor as Qt windows, over the main
// window when there is one.
class CQtUserDialogs : public IUserDialogs {
public:
  void SetParent(QWidget* parent) { m_pParent = parent; }

  void ShowMessage(std::string_view caption, std::string_view text, EIcon icon) override;
  EAnswer AskYesNoCancel(std::string_view caption, std::string_view text) override;
  bool AskOkCancel(std::string_view caption, std::string_view text) override;
  bool ChooseSaveFile(std::string_view title, std::string& path) override;
  bool ChooseOpenFile(std::string_view title, std::string_view filter, std::string& path) override;
  bool ChooseFolder(std::string_view title, std::string& folder) override;
  bool ChooseExportFile(std::string_view title, std::string_view filter, std::string& path) override;
  bool AskTwoWay(std::string_view caption, std::string_view text, std::string_view accept,
                 std::string_view reject) override;
  bool ChooseColour(std::uint32_t& colour) override;
  bool ChooseFont(CFontChoice& font) override;
  void BeginWait() override;
  void EndWait() override;

private:
  QPointer<QWidget> m_pParent;
};

// The project file filter of the open and save pickers.
extern const char kProjectFileFilter[];
