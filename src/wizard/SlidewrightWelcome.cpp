#include "wizard/SlidewrightWelcome.h"

#include "wizard/WizardPreview.h"
#include "wizard/WizardView.h"

CSlidewrightWelcome::CSlidewrightWelcome(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kSetup, parent) {}

void CSlidewrightWelcome::PreviewProject() {
  if (IProjectPreviewer* previewer = View().Previewer())
    previewer->PreviewProject(this, -1, -1);
}
