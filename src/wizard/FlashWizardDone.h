#pragma once

#include "wizard/FlashWizardPage.h"

// Step 4: the published album's address, sent to friends.
class CFlashWizardDone : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CFlashWizardDone(CWizardView& view, QWidget* parent = nullptr);
};
