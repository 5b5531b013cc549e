#pragma once

#include <span>
#include <string_view>

// Exit codes of the command-line tool.
enum ECliExit : int { kCliOk = 0, kCliFailed = 1, kCliUsage = 2 };

// One subcommand: its name, a one-line summary, its usage text, and the function that runs it
// with the arguments after the subcommand's name. A command with file operands takes "--" to
// end its options: the function never sees it, and a file after it whose name starts with '-'
// comes as "./NAME", which names the same file and reads as no option. m_strValueOptions names
// the options (separated by spaces) whose next argument is their value, even "--".
struct CCliCommand {
  std::string_view m_strName;
  std::string_view m_strSummary;
  std::string_view m_strUsage;
  int (*m_pRun)(std::span<const std::string_view> args);
  std::string_view m_strValueOptions = {};
  bool m_bFileOperands = true;
};

bool IsHelpFlag(std::string_view arg);

int RunSwfDemo(std::span<const std::string_view> args);
int RunPicture(std::span<const std::string_view> args);
int RunSettings(std::span<const std::string_view> args);
int RunSound(std::span<const std::string_view> args);
int RunProjectInfo(std::span<const std::string_view> args);
int RunProjectConvert(std::span<const std::string_view> args);
int RunGenerate(std::span<const std::string_view> args);
int RunVideo(std::span<const std::string_view> args);
int RunAlbum(std::span<const std::string_view> args);
int RunPublish(std::span<const std::string_view> args);
int RunEmail(std::span<const std::string_view> args);
