/*
 * Builds the wizard's frame, a stack of pages above a row of buttons, and moves between the pages.
 * Back and Next ask the active page first, and its answer decides whether the index moves by one.
 * SetActivePage then shows the new page, lets it prepare itself through OnSetActive and emits
 * PageChanged. The enabled states left by SetWizardButtons are what the Back, Next and Finish
 * handlers test before they act.
 */
#include "wizard/FlashWizardSheet.h"

#include "wizard/FlashWizardPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr char kSheetCaption[] = "Flash Wizard";
}

CFlashWizardSheet::CFlashWizardSheet(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QString::fromLatin1(kSheetCaption));
  setAccessibleName(QString::fromLatin1(kSheetCaption));
  auto* layout = new QVBoxLayout(this);
  m_pStack = new QStackedWidget(this);
  layout->addWidget(m_pStack, 1);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_pBack = new QPushButton(this);
  m_pNext = new QPushButton(this);
  m_pFinish = new QPushButton(QStringLiteral("Finish"), this);
  m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_pBack->setObjectName(QStringLiteral("wizardBack"));
  m_pNext->setObjectName(QStringLiteral("wizardNext"));
  m_pFinish->setObjectName(QStringLiteral("wizardFinish"));
  m_pCancel->setObjectName(QStringLiteral("wizardCancel"));
  for (QPushButton* button : {m_pBack, m_pNext, m_pFinish, m_pCancel}) {
    // In a dialog, an auto-default button could be pressed by Enter typed in a page's field.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  connect(m_pBack, &QPushButton::clicked, this, &CFlashWizardSheet::PressBack);
  connect(m_pNext, &QPushButton::clicked, this, &CFlashWizardSheet::PressNext);
  connect(m_pFinish, &QPushButton::clicked, this, &CFlashWizardSheet::PressFinish);
  connect(m_pCancel, &QPushButton::clicked, this, &CFlashWizardSheet::PressCancel);
  // Back and Next are created without text, which ShowButtons supplies later; until then these
  // names serve screen readers.
  m_pBack->setAccessibleName(QStringLiteral("Back"));
  m_pNext->setAccessibleName(QStringLiteral("Next"));
}

void CFlashWizardSheet::keyPressEvent(QKeyEvent* event) {
  // Escape anywhere on a page that does not take it itself is the Cancel button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    PressCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CFlashWizardSheet::AddPage(CFlashWizardPage* page) {
  // The vector and the stack must be filled in the same order, since ActiveIndex reads the stack
  // and Page reads the vector. The stack becomes the page's parent and deletes it.
  m_pages.push_back(page);
  m_pStack->addWidget(page);
}

CFlashWizardPage* CFlashWizardSheet::Page(int index) const {
  // An empty stack reports -1, so ActivePage gives nullptr before a page is added.
  if (index < 0 || index >= PageCount())
    return nullptr;
  return m_pages[static_cast<std::size_t>(index)];
}

CFlashWizardPage* CFlashWizardSheet::ActivePage() const {
  return Page(ActiveIndex());
}

int CFlashWizardSheet::ActiveIndex() const {
  return m_pStack->currentIndex();
}

void CFlashWizardSheet::SetActivePage(int index) {
  CFlashWizardPage* page = Page(index);
  if (page == nullptr)
    return;
  // The page is made current first, so that ActivePage already returns it while its OnSetActive
  // runs.
  m_pStack->setCurrentWidget(page);
  page->OnSetActive();
  emit PageChanged(index);
}

void CFlashWizardSheet::SetWizardButtons(int flags) {
  m_nFlags = flags;
  const bool finish = (flags & kWizardFinish) != 0;
  m_pBack->setEnabled((flags & kWizardBack) != 0);
  m_pNext->setEnabled((flags & kWizardNext) != 0);
  // Next and Finish stand in for each other: with kWizardFinish set, Next is hidden even if its
  // own flag is set.
  m_pNext->setVisible(!finish);
  m_pFinish->setVisible(finish);
  m_pFinish->setEnabled(finish);
}

void CFlashWizardSheet::ShowButtons(const CWizardButtons& buttons) {
  m_pBack->setText(QString::fromStdString(buttons.m_strBack));
  if (!buttons.m_strBack.empty())
    m_pBack->setAccessibleName(m_pBack->text());
  m_pBack->setVisible(buttons.m_bBackVisible);
  m_pCancel->setVisible(buttons.m_bCancelVisible);
  // With Finish asked for, Next is about to be hidden, so its old text stays.
  if ((buttons.m_nFlags & kWizardFinish) == 0) {
    m_pNext->setText(QString::fromStdString(buttons.m_strNext));
    m_pNext->setAccessibleName(m_pNext->text());
  }
  SetWizardButtons(buttons.m_nFlags);
}

void CFlashWizardSheet::PressBack() {
  CFlashWizardPage* page = ActivePage();
  // The page is asked only while Back is enabled, which also covers direct calls that involve no
  // click.
  if (page != nullptr && m_pBack->isEnabled() && page->OnWizardBack())
    SetActivePage(ActiveIndex() - 1);
}

void CFlashWizardSheet::PressNext() {
  CFlashWizardPage* page = ActivePage();
  if (page != nullptr && m_pNext->isEnabled() && page->OnWizardNext())
    SetActivePage(ActiveIndex() + 1);
}

void CFlashWizardSheet::PressFinish() {
  CFlashWizardPage* page = ActivePage();
  if (page != nullptr && m_pFinish->isEnabled())
    page->OnWizardFinish();
}

void CFlashWizardSheet::PressCancel() {
  // The page's answer is not used: the sheet neither closes nor changes page by itself.
  if (CFlashWizardPage* page = ActivePage())
    page->OnQueryCancel();
}
