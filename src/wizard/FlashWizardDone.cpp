#include "wizard/FlashWizardDone.h"

CFlashWizardDone::CFlashWizardDone(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kDone, parent) {}
