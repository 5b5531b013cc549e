#pragma once

#include "model/ProjectEdit.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The user's edits of one project, each one command: what undoes each is kept with the
// command's name. Undo applies the newest inverse and keeps what redoes it; a new command
// drops what could be redone. The stack remembers which position was saved, so the project
// is modified exactly when it stands elsewhere.
class CUndoStack {
public:
  // Applies the edit as one command named name (shown as "Undo name").
  CProjectChange Do(CSDAData& data, std::unique_ptr<CProjectEdit> edit, std::string name);
  bool CanUndo() const { return m_nDone > 0; }
  bool CanRedo() const { return m_nDone < m_commands.size(); }
  // The names of the commands Undo and Redo would take back or make again; "" when none.
  const std::string& UndoName() const;
  const std::string& RedoName() const;
  // Nothing happens (kNothing) when there is nothing to undo or redo.
  CProjectChange Undo(CSDAData& data);
  CProjectChange Redo(CSDAData& data);

  // The project as it stands now is the saved one.
  void MarkSaved() { m_nSaved = m_nDone; }
  bool IsAtSaved() const { return m_nSaved == m_nDone; }
  // Forgets every command (a new or another project); the empty stack counts as saved.
  void Clear();

private:
  struct CCommand {
    std::string m_strName;
    std::unique_ptr<CProjectEdit> m_pEdit; // undoes the command while done, redoes it while undone
  };
  std::vector<CCommand> m_commands;
  std::size_t m_nDone = 0;  // commands done; those above were undone
  std::size_t m_nSaved = 0; // m_nDone when last saved; above every position once that was dropped
};
