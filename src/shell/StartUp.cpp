/*
 * Decides on the start-up wizard: all three conditions must hold.
 */
#include "shell/StartUp.h"

bool OpensWizardAtStart(std::string_view projectPath, bool wizardAllowed, int showWizardSetting) {
  return projectPath.empty() && wizardAllowed && showWizardSetting != 0;
}
