#pragma once

#include "wizard/FlashWizardPage.h"

// Step 3: publishing.
class CFlashWizardPublish : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CFlashWizardPublish(CWizardView& view, QWidget* parent = nullptr);
};
