#pragma once

#include "wizard/FlashWizardPage.h"

// Step 2: the pages of the album, one at a time.
class CFlashWizardFrameInfo : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CFlashWizardFrameInfo(CWizardView& view, QWidget* parent = nullptr);
};
