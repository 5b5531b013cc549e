#include "wizard/FlashWizardPublish.h"

CFlashWizardPublish::CFlashWizardPublish(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kPublish, parent) {}
