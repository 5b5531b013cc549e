#pragma once

#include "wizard/WizardNavigation.h"

#include <QWidget>
#include <vector>

class CFlashWizardPage;
class QPushButton;
class QStackedWidget;

// The four-step wizard: one page shown at a time above the Back, Next, Finish and Cancel
// buttons. The pages decide whether a button may leave them; Cancel and Escape ask the active
// page, which goes back to step 1 and keeps the wizard open.
class CFlashWizardSheet : public QWidget {
  Q_OBJECT
public:
  explicit CFlashWizardSheet(QWidget* parent = nullptr);

  void AddPage(CFlashWizardPage* page);
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  CFlashWizardPage* Page(int index) const;
  CFlashWizardPage* ActivePage() const;
  int ActiveIndex() const;
  // Shows the page and lets it set the buttons (OnSetActive).
  void SetActivePage(int index);

  // The buttons a page asks for: Back, Next and Finish enabled by the flags (EWizardButton).
  void SetWizardButtons(int flags);
  void ShowButtons(const CWizardButtons& buttons);
  int WizardButtons() const { return m_nFlags; }

  QPushButton* BackButton() const { return m_pBack; }
  QPushButton* NextButton() const { return m_pNext; }
  QPushButton* FinishButton() const { return m_pFinish; }
  QPushButton* CancelButton() const { return m_pCancel; }

  // What the buttons do, as a click on them.
  void PressBack();
  void PressNext();
  void PressFinish();
  void PressCancel();

signals:
  void PageChanged(int index);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QStackedWidget* m_pStack = nullptr;
  QPushButton* m_pBack = nullptr;
  QPushButton* m_pNext = nullptr;
  QPushButton* m_pFinish = nullptr;
  QPushButton* m_pCancel = nullptr;
  std::vector<CFlashWizardPage*> m_pages;
  int m_nFlags = 0;
};
