#pragma once

#include <string>

// The wizard buttons a page enables, summed: Back, Next, Finish. 0 leaves Back and Next
// disabled (a page busy with long work).
enum EWizardButton : int { kWizardBack = 1, kWizardNext = 2, kWizardFinish = 4 };

// The steps of the wizard, in the order the sheet shows them.
enum class EWizardStep : int { kSetup = 0, kScenes = 1, kPublish = 2, kDone = 3 };
constexpr int kWizardStepCount = 4;

// What the sheet's buttons show while a step is active.
struct CWizardButtons {
  bool m_bBackVisible = true;
  bool m_bCancelVisible = true;
  std::string m_strBack; // "" for a hidden Back button
  std::string m_strNext; // the Next button's text; "Finish" on the last step
  int m_nFlags = 0;      // EWizardButton values, summed
};

CWizardButtons WizardButtonsFor(EWizardStep step);

// Each step's heading, shown at the top of its page.
std::string WizardStepHeading(EWizardStep step);
