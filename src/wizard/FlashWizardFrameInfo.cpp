#include "wizard/FlashWizardFrameInfo.h"

CFlashWizardFrameInfo::CFlashWizardFrameInfo(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kScenes, parent) {}
