#pragma once

// What the publish step's controls allow in each of its states.
enum class EPublishStepState {
  kMeasuring,  // the movie's size is being measured
  kReady,      // measured: Publish may start
  kNoMovie,    // the movie could not be made: nothing to publish, but the page may be left
  kPublishing, // a publication runs
};

struct CPublishStepControls {
  bool m_bPublish = false;     // the Publish button
  bool m_bCancel = false;      // the page's Cancel button
  bool m_bSheetCancel = true;  // the wizard's own Cancel button
  int m_nWizardButtons = 0;    // Back and Next of the wizard (EWizardButton values): 0 locks them
  bool m_bMayLeave = false;    // Back and Next may leave the page
  bool m_bFileCommands = true; // the main window's file commands
};

CPublishStepControls PublishStepControls(EPublishStepState state);
