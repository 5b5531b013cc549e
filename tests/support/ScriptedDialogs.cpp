/*
 * Plays the user's part from values set beforehand and records what was shown. The file pickers
 * all go through ChooseOpenFile, so they share one chosen path and one record of the last picker.
 */
#include "ScriptedDialogs.h"

void CScriptedDialogs::ShowMessage(std::string_view caption, std::string_view text, EIcon icon) {
  m_messages.push_back(std::string(caption) + ": " + std::string(text));
  m_icons.push_back(icon);
  m_shown.push_back({std::string(caption), std::string(text)});
}

IUserDialogs::EAnswer CScriptedDialogs::AskYesNoCancel(std::string_view caption, std::string_view text) {
  m_questions.emplace_back(text);
  m_shown.push_back({std::string(caption), std::string(text)});
  // With one queued answer, the first question takes it and later ones get m_answer.
  if (m_answers.empty())
    return m_answer;
  const EAnswer answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

bool CScriptedDialogs::ChooseSaveFile(std::string_view title, std::string& path) {
  // The empty filter also overwrites the one recorded from an earlier picker.
  return ChooseOpenFile(title, "", path);
}

bool CScriptedDialogs::ChooseOpenFile(std::string_view title, std::string_view filter, std::string& path) {
  // Recorded before the cancel check, so a cancelled picker can be inspected too, and before path
  // is overwritten.
  m_strPickerTitle = title;
  m_strPickerFilter = filter;
  m_strPickerStart = path;
  if (m_strChosen.empty())
    return false;
  path = m_strChosen;
  return true;
}

bool CScriptedDialogs::ChooseExportFile(std::string_view title, std::string_view filter, std::string& path) {
  return ChooseOpenFile(title, filter, path);
}

bool CScriptedDialogs::ChooseFolder(std::string_view, std::string& folder) {
  if (m_strFolder.empty())
    return false;
  folder = m_strFolder;
  return true;
}

bool CScriptedDialogs::ChooseColour(std::uint32_t& colour) {
  // An optional tells cancelling apart from choosing colour 0.
  if (!m_colour)
    return false;
  colour = *m_colour;
  return true;
}
