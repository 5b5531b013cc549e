/*
 * Builds the wizard sheet with its four pages and passes requests from the document on to the
 * active page. The view is registered with the document from its constructor to its destructor, so
 * the document must outlive it.
 */
#include "wizard/WizardView.h"

#include "model/SDAObject.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/WizardSteps.h"

#include <QVBoxLayout>

namespace {
// Room for the step pages' controls.
constexpr int kSheetMinimumWidth = 640;
constexpr int kSheetMinimumHeight = 440;
} // namespace

CWizardView::CWizardView(CWizardDoc& document, QWidget* parent) : QWidget(parent), m_document(document) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pSheet = new CFlashWizardSheet(this);
  m_pSheet->setMinimumSize(kSheetMinimumWidth, kSheetMinimumHeight);
  m_pFirstStep = new CSlidewrightWelcome(*this, m_pSheet);
  // The order of these calls matters: index 0 must be the setup page for IsFirstStepActive and
  // ShowFirstStep.
  m_pSheet->AddPage(m_pFirstStep);
  m_pSheet->AddPage(new CFlashWizardFrameInfo(*this, m_pSheet));
  m_pSheet->AddPage(new CFlashWizardPublish(*this, m_pSheet));
  m_pSheet->AddPage(new CFlashWizardDone(*this, m_pSheet));
  layout->addWidget(m_pSheet);
  m_document.SetView(this);
  m_pSheet->SetActivePage(0);
}

CWizardView::~CWizardView() {
  // Without this the document would keep a pointer to a destroyed view.
  m_document.SetView(nullptr);
}

CFlashWizardPage* CWizardView::ActivePage() const {
  return m_pSheet->ActivePage();
}

bool CWizardView::IsFirstStepActive() const {
  return m_pSheet->ActiveIndex() == 0;
}

void CWizardView::PreviewProject() {
  m_pFirstStep->PreviewProject();
}

int CWizardView::UpdateActivePage() {
  CFlashWizardPage* page = ActivePage();
  // With no active page there is nothing to store and the result is 1.
  return page != nullptr ? page->UpdateProject() : 1;
}

void CWizardView::ReactivatePage() {
  if (CFlashWizardPage* page = ActivePage())
    page->OnSetActive();
}

void CWizardView::ShowFirstStep() {
  m_pSheet->SetActivePage(0);
}
