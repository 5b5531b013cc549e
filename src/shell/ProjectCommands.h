#pragma once

#include <string>

class CWizardDoc;

// The album values the main window's Edit menu and the preferences change.

// The Edit menu's album values: each change is one command of the document, named as step 1
// names the same change ("Loop Movie"), which Undo takes back; none when the value is already
// so.
void SetLoopMovie(CWizardDoc& document, bool loop);
void SetControlPanel(CWizardDoc& document, bool panel);
// 0 black, 1 blue, 2 silver.
void SetPanelStyle(CWizardDoc& document, int style);
// "Movie Redirector": the address and target; the redirect is on exactly when the address is
// not empty.
void SetMovieRedirect(CWizardDoc& document, const std::string& url, const std::string& target);

// The project's picture and sound folders from the preferences: one command of the document
// ("Directories"), which Undo takes back.
void SetProjectFolders(CWizardDoc& document, const std::string& imageFolder, const std::string& soundFolder);

// The Edit menu's Undo and Redo: whether each can act and the text it shows ("Undo Loop
// Movie"; "Undo" when there is nothing), and the commands themselves. The album's file follows
// a name given in step 1 that is taken back or given again.
struct CUndoState {
  bool m_bCanUndo = false;
  bool m_bCanRedo = false;
  std::string m_strUndo = "&Undo";
  std::string m_strRedo = "&Redo";
};
CUndoState UndoStateOf(const CWizardDoc& document);
void UndoLastEdit(CWizardDoc& document);
void RedoLastEdit(CWizardDoc& document);
