#include "setup/StepwiseEdit.h"

#include "model/ProjectEdits.h"

#include <algorithm>

CStepwiseEdit::CStepwiseEdit(std::vector<ProjectEditStep> steps, CProjectChange change)
    : m_steps(std::move(steps)), m_change(change) {}

std::unique_ptr<CProjectEdit> CStepwiseEdit::Apply(CSDAData& data) {
  std::vector<std::unique_ptr<CProjectEdit>> inverses;
  for (const ProjectEditStep& step : m_steps)
    if (std::unique_ptr<CProjectEdit> edit = step(data))
      inverses.push_back(edit->Apply(data));
  // The inverses undo in the reverse order; what undoing returns redoes them in order.
  std::reverse(inverses.begin(), inverses.end());
  return EditList(std::move(inverses));
}
