/*
 * Builds the frame shared by the step pages, a bold heading above a body layout that derived pages
 * fill, and gives the default answers to the sheet's hooks. Finish and Cancel both show the first
 * step and return false.
 */
#include "wizard/FlashWizardPage.h"

#include "wizard/FlashWizardSheet.h"
#include "wizard/WizardPreview.h"
#include "wizard/WizardView.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

CFlashWizardPage::CFlashWizardPage(CWizardView& view, EWizardStep step, QWidget* parent)
    : QWidget(parent), m_view(view), m_document(view.Document()), m_step(step) {
  const QString heading = QString::fromStdString(WizardStepHeading(step));
  setAccessibleName(heading);
  auto* layout = new QVBoxLayout(this);
  m_pHeading = new QLabel(heading, this);
  QFont font = m_pHeading->font();
  font.setBold(true);
  // Scaled from the label's own font, so a 10 point default gives a 13 point heading.
  font.setPointSizeF(font.pointSizeF() * 1.3);
  m_pHeading->setFont(font);
  m_pHeading->setAccessibleName(heading);
  layout->addWidget(m_pHeading);
  m_pBody = new QVBoxLayout;
  layout->addLayout(m_pBody);
  layout->addStretch(1);
}

void CFlashWizardPage::OnSetActive() {
  // Without a sheet there are no buttons to set, and activation does nothing here.
  if (CFlashWizardSheet* sheet = m_view.Sheet())
    sheet->ShowButtons(WizardButtonsFor(m_step));
}

bool CFlashWizardPage::OnWizardFinish() {
  m_view.ShowFirstStep();
  return false;
}

bool CFlashWizardPage::OnQueryCancel() {
  m_view.ShowFirstStep();
  return false;
}

void CFlashWizardPage::ClosePreview() const {
  if (IProjectPreviewer* previewer = View().Previewer())
    previewer->ClosePreview();
}
