/*
 * Turns a list of steps into a single edit. Apply keeps the inverse of each edit it runs and
 * returns them turned round: steps A and B give a list that undoes B, then A.
 */
#include "model/SequentialEdit.h"

#include "model/ProjectEdits.h"

#include <algorithm>
#include <utility>

namespace {

class CSequentialEdit final : public CProjectEdit {
public:
  CSequentialEdit(CProjectChange change, std::vector<CEditStep> steps)
      : m_steps(std::move(steps)), m_change(change) {}

  std::unique_ptr<CProjectEdit> Apply(CSDAData& data) override {
    std::vector<std::unique_ptr<CProjectEdit>> inverses;
    // Each edit is applied before the next step is called; making all the edits first would show
    // later steps the old project.
    for (const CEditStep& step : m_steps)
      if (std::unique_ptr<CProjectEdit> edit = step(data))
        inverses.push_back(edit->Apply(data));
    // Undoing runs the inverses from the last step back to the first.
    std::reverse(inverses.begin(), inverses.end());
    return EditList(std::move(inverses));
  }
  CProjectChange Change() const override { return m_change; }

private:
  std::vector<CEditStep> m_steps;
  CProjectChange m_change;
};

} // namespace

std::unique_ptr<CProjectEdit> SequentialEdit(CProjectChange change, std::vector<CEditStep> steps) {
  return std::make_unique<CSequentialEdit>(change, std::move(steps));
}
