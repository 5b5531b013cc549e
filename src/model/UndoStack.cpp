/*
 * Keeps one vector in which the first m_nDone commands are done and the rest undone. Applying an
 * edit returns its inverse, so a command's slot swaps between its undoing and its redoing edit as
 * Undo and Redo move m_nDone down and up.
 */
#include "model/UndoStack.h"

#include <limits>

CProjectChange& CProjectChange::operator|=(const CProjectChange& other) {
  // Must run before m_nWhat is merged, since it tests for kNothing. Changes to pages 2 and 3
  // combine to -1.
  m_nPage = m_nWhat == kNothing                                     ? other.m_nPage
            : other.m_nWhat == kNothing || m_nPage == other.m_nPage ? m_nPage
                                                                    : -1;
  m_nWhat |= other.m_nWhat;
  return *this;
}

namespace {
const std::string kNone;
} // namespace

CProjectChange CUndoStack::Do(CSDAData& data, std::unique_ptr<CProjectEdit> edit, std::string name) {
  if (!edit)
    return {};
  const CProjectChange change = edit->Change();
  std::unique_ptr<CProjectEdit> inverse = edit->Apply(data);
  m_commands.resize(m_nDone);
  // Saved at 3 and undone to 1, a new command drops old positions 2 and 3.
  if (m_nSaved > m_nDone)
    m_nSaved = std::numeric_limits<std::size_t>::max(); // the saved state can no longer be reached
  m_commands.push_back({std::move(name), std::move(inverse)});
  ++m_nDone;
  return change;
}

const std::string& CUndoStack::UndoName() const {
  return CanUndo() ? m_commands[m_nDone - 1].m_strName : kNone;
}

const std::string& CUndoStack::RedoName() const {
  return CanRedo() ? m_commands[m_nDone].m_strName : kNone;
}

CProjectChange CUndoStack::Undo(CSDAData& data) {
  if (!CanUndo())
    return {};
  CCommand& command = m_commands[--m_nDone];
  // Read first, because the next line replaces the edit with its inverse.
  const CProjectChange change = command.m_pEdit->Change();
  command.m_pEdit = command.m_pEdit->Apply(data);
  return change;
}

CProjectChange CUndoStack::Redo(CSDAData& data) {
  if (!CanRedo())
    return {};
  CCommand& command = m_commands[m_nDone++];
  const CProjectChange change = command.m_pEdit->Change();
  command.m_pEdit = command.m_pEdit->Apply(data);
  return change;
}

void CUndoStack::Clear() {
  m_commands.clear();
  m_nDone = 0;
  m_nSaved = 0;
}
