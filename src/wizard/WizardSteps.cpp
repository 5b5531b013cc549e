/*
 * Ties each page's constructor to its wizard step and hands the album preview to the previewer the
 * view holds.
 */
#include "wizard/WizardSteps.h"

#include "wizard/WizardPreview.h"
#include "wizard/WizardView.h"

CSlidewrightWelcome::CSlidewrightWelcome(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kSetup, parent) {}

void CSlidewrightWelcome::PreviewProject() {
  // Asked for at each call, because SetPreviewer can set or clear it after the page was built.
  if (IProjectPreviewer* previewer = View().Previewer())
    previewer->PreviewProject(this, -1, -1);
}

CFlashWizardFrameInfo::CFlashWizardFrameInfo(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kScenes, parent) {}

CFlashWizardPublish::CFlashWizardPublish(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kPublish, parent) {}

CFlashWizardDone::CFlashWizardDone(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kDone, parent) {}
