#include "shell/ProjectCommands.h"

#include "model/ProjectEdits.h"
#include "model/WizardDoc.h"

#include <functional>

namespace {
// The album's own values changed in place; the views are told, the commands are not involved.
void ChangeAlbumDirectly(CWizardDoc& document, const std::function<void(CSDAData&)>& change) {
  change(document.GetData());
  document.NotifyChanged({CProjectChange::kAlbum, -1});
}
} // namespace

void SetLoopMovie(CWizardDoc& document, bool loop) {
  ChangeAlbumDirectly(document, [loop](CSDAData& data) { data.m_bLoopMovie = loop ? 1 : 0; });
}

void SetControlPanel(CWizardDoc& document, bool panel) {
  ChangeAlbumDirectly(document, [panel](CSDAData& data) { data.m_bControlPanel = panel ? 1 : 0; });
}

void SetPanelStyle(CWizardDoc& document, int style) {
  ChangeAlbumDirectly(document, [style](CSDAData& data) { data.m_nPanelStyle = style; });
}

void SetMovieRedirect(CWizardDoc& document, const std::string& url, const std::string& target) {
  ChangeAlbumDirectly(document, [&](CSDAData& data) {
    data.m_strRedirectUrl = url;
    data.m_strRedirectTarget = target;
    data.m_bRedirect = url.empty() ? 0 : 1;
  });
}

void SetProjectFolders(CWizardDoc& document, const std::string& imageFolder, const std::string& soundFolder) {
  document.Execute(EditAlbum(document.GetData(),
                             [&](CAlbumSettings& album) {
                               album.m_strImageFolder = imageFolder;
                               album.m_strSoundFolder = soundFolder;
                             }),
                   "Directories");
}

CUndoState UndoStateOf(const CWizardDoc& document) {
  CUndoState state;
  state.m_bCanUndo = document.CanUndo();
  state.m_bCanRedo = document.CanRedo();
  if (state.m_bCanUndo)
    state.m_strUndo += " " + document.UndoName();
  if (state.m_bCanRedo)
    state.m_strRedo += " " + document.RedoName();
  return state;
}

void UndoLastEdit(CWizardDoc& document) {
  document.Undo();
}

void RedoLastEdit(CWizardDoc& document) {
  document.Redo();
}
