/*
 * Turns menu and preference choices into named edits of the document and describes its undo state
 * for the menu. The setters go through the document's edit machinery instead of writing to the
 * album directly, and the name passed along is the one an undo entry shows. Flags are stored as
 * the integers 1 and 0.
 */
#include "shell/ProjectCommands.h"

#include "model/ProjectEdits.h"
#include "model/WizardDoc.h"
#include "setup/SetupProject.h"

void SetLoopMovie(CWizardDoc& document, bool loop) {
  ChangeAlbum(document, "Loop Movie", [loop](CAlbumSettings& s) { s.m_bLoopMovie = loop ? 1 : 0; });
}

void SetControlPanel(CWizardDoc& document, bool panel) {
  ChangeAlbum(document, "Add Control Panel",
              [panel](CAlbumSettings& s) { s.m_bControlPanel = panel ? 1 : 0; });
}

void SetPanelStyle(CWizardDoc& document, int style) {
  ChangeAlbum(document, "Control Panel Style", [style](CAlbumSettings& s) { s.m_nPanelStyle = style; });
}

void SetMovieRedirect(CWizardDoc& document, const std::string& url, const std::string& target) {
  ChangeAlbum(document, "Movie Redirector", [&](CAlbumSettings& s) {
    s.m_strRedirectUrl = url;
    s.m_strRedirectTarget = target;
    // The flag is derived from the address in the same edit, so undoing restores address, target
    // and flag together.
    s.m_bRedirect = url.empty() ? 0 : 1;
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
  // The name is asked for only when there is something to undo. It is added to the default text,
  // giving "&Undo Loop Movie" with the menu mnemonic kept.
  if (state.m_bCanUndo)
    state.m_strUndo += " " + document.UndoName();
  if (state.m_bCanRedo)
    state.m_strRedo += " " + document.RedoName();
  return state;
}

void UndoLastEdit(CWizardDoc& document) {
  UndoOrRedo(document, false);
}

void RedoLastEdit(CWizardDoc& document) {
  UndoOrRedo(document, true);
}
