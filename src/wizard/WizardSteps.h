#pragma once

#include "wizard/FlashWizardPage.h"

// The four step pages. Each shows its heading; the editing controls of each step come with
// that step's own work.

// Step 1: the album's setup. The shell's "Preview Current Project" reaches it.
class CSlidewrightWelcome : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CSlidewrightWelcome(CWizardView& view, QWidget* parent = nullptr);
  // A movie of the whole album in the preview window.
  void PreviewProject();
};

// Step 2: the pages of the album, one at a time.
class CFlashWizardFrameInfo : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CFlashWizardFrameInfo(CWizardView& view, QWidget* parent = nullptr);
};

// Step 3: publishing.
class CFlashWizardPublish : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CFlashWizardPublish(CWizardView& view, QWidget* parent = nullptr);
};

// Step 4: the published album's address, sent to friends.
class CFlashWizardDone : public CFlashWizardPage {
  Q_OBJECT
public:
  explicit CFlashWizardDone(CWizardView& view, QWidget* parent = nullptr);
};
