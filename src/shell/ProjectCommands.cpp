#include "shell/ProjectCommands.h"

#include "model/WizardDoc.h"

void SetLoopMovie(CWizardDoc& document, bool loop) {
  document.GetData().m_bLoopMovie = loop ? 1 : 0;
}

void SetControlPanel(CWizardDoc& document, bool panel) {
  document.GetData().m_bControlPanel = panel ? 1 : 0;
}

void SetPanelStyle(CWizardDoc& document, int style) {
  document.GetData().m_nPanelStyle = style;
}

void SetMovieRedirect(CWizardDoc& document, const std::string& url, const std::string& target) {
  CSDAData& data = document.GetData();
  data.m_strRedirectUrl = url;
  data.m_strRedirectTarget = target;
  data.m_bRedirect = url.empty() ? 0 : 1;
}

void SetProjectFolders(CWizardDoc& document, const std::string& imageFolder, const std::string& soundFolder) {
  CSDAData& data = document.GetData();
  data.SetImageFolder(imageFolder);
  data.m_strSoundFolder = soundFolder;
  document.SetModifiedFlag(true);
}

// Until the document keeps the user's edits as commands, there is nothing to take back.
CUndoState UndoStateOf(const CWizardDoc& /*document*/) {
  return {};
}

void UndoLastEdit(CWizardDoc& /*document*/) {}

void RedoLastEdit(CWizardDoc& /*document*/) {}
