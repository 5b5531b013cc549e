#pragma once

#include "wizard/WizardNavigation.h"

#include <QWidget>

class CWizardDoc;
class CWizardView;
class QLabel;
class QVBoxLayout;

// The base of the wizard's step pages: the step's heading, the sheet's buttons set from the
// step's row of the navigation table when the page becomes active, and the hooks the sheet
// calls. Pages keep no project values between activations: they reload in OnSetActive and
// store back through UpdateProject.
class CFlashWizardPage : public QWidget {
  Q_OBJECT
public:
  CFlashWizardPage(CWizardView& view, EWizardStep step, QWidget* parent = nullptr);

  EWizardStep Step() const { return m_step; }
  CWizardView& View() const { return m_view; }
  // The project the page edits. It outlives the view, so a page's destructor, which runs after
  // the view's own, reaches the project here and not through View().
  CWizardDoc& Document() const { return m_document; }

  // Stores the page's pending values into the project: 1 done, -1 refused after a message.
  virtual int UpdateProject() { return 1; }
  // The page became the active one: sets the sheet's buttons and shows the project.
  virtual void OnSetActive();
  // Whether Back and Next may leave the page (Next stores the page first).
  virtual bool OnWizardBack() { return true; }
  virtual bool OnWizardNext() { return UpdateProject() != -1; }
  // Finish on the last step: the wizard starts over at step 1.
  virtual bool OnWizardFinish();
  // Cancel or Escape: the first step is shown and the wizard stays open.
  virtual bool OnQueryCancel();

protected:
  QVBoxLayout* Body() const { return m_pBody; }
  // The step is left: the album's preview, which belongs to the step, goes.
  void ClosePreview() const;

private:
  CWizardView& m_view;
  CWizardDoc& m_document;
  EWizardStep m_step;
  QLabel* m_pHeading = nullptr;
  QVBoxLayout* m_pBody = nullptr;
};
