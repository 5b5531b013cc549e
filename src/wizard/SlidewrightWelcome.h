#pragma once

#include "wizard/FlashWizardPage.h"

// Step 1: the album's setup. The shell's "Preview Current Project" reaches it.
class CSlidewrightWelcome : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CSlidewrightWelcome(CWizardView& view, QWidget* parent = nullptr);
  // A movie of the whole album in the preview window.
  void PreviewProject();
};
