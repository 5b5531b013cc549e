/*
 * Maps a wizard step to the captions, visibility and enabled flags of the sheet's buttons, and to
 * the heading over its page. Both functions are plain switches that share no state, so a new step
 * needs a case in each.
 */
#include "wizard/WizardNavigation.h"

#include "platform/StringTable.h"

CWizardButtons WizardButtonsFor(EWizardStep step) {
  CWizardButtons buttons;
  switch (step) {
  case EWizardStep::kSetup:
    buttons.m_bBackVisible = false;
    buttons.m_bCancelVisible = false;
    buttons.m_strNext = ResourceString(61526);
    buttons.m_nFlags = kWizardNext;
    break;
  case EWizardStep::kScenes:
    buttons.m_strBack = ResourceString(61523);
    buttons.m_strNext = ResourceString(61527);
    buttons.m_nFlags = kWizardBack | kWizardNext;
    break;
  case EWizardStep::kPublish:
    // The publish step sets its own flags while it measures or publishes; when it is idle
    // both ways are open.
    buttons.m_strBack = ResourceString(61524);
    buttons.m_strNext = ResourceString(61528);
    buttons.m_nFlags = kWizardBack | kWizardNext;
    break;
  case EWizardStep::kDone:
    buttons.m_strBack = ResourceString(61525);
    buttons.m_strNext = "Finish";
    buttons.m_nFlags = kWizardBack | kWizardFinish;
    break;
  }
  // A value outside the four steps keeps the struct's defaults: Back and Cancel visible, both
  // captions empty and flags 0, so that no button is enabled.
  return buttons;
}

std::string WizardStepHeading(EWizardStep step) {
  switch (step) {
  case EWizardStep::kSetup:
    return "Step 1: Set Up Your Album";
  case EWizardStep::kScenes:
    return "Step 2: Customize Your Pages";
  case EWizardStep::kPublish:
    return "Step 3: Publish Your Album";
  case EWizardStep::kDone:
    return "Step 4: Send It to Your Friends";
  }
  return {};
}
