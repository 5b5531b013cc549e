#pragma once

#include "model/ProjectEdit.h"

#include <functional>
#include <memory>
#include <vector>

// One command made of steps where each step is made from the project as the steps before it
// left it: two imports in one command each take their own new resource id. A step that gives
// no edit is left out. Applying it hands back the exact inverse of what the steps did, which
// redoes them as they were.
using ProjectEditStep = std::function<std::unique_ptr<CProjectEdit>(const CSDAData&)>;

class CStepwiseEdit final : public CProjectEdit {
public:
  CStepwiseEdit(std::vector<ProjectEditStep> steps, CProjectChange change);
  std::unique_ptr<CProjectEdit> Apply(CSDAData& data) override;
  CProjectChange Change() const override { return m_change; }

private:
  std::vector<ProjectEditStep> m_steps;
  CProjectChange m_change;
};
