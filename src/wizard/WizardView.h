#pragma once

#include "model/WizardDoc.h"
#include "scenes/ObjectClipboard.h"

#include <QWidget>
#include <memory>
#include <vector>

class CFlashWizardPage;
class CFlashWizardSheet;
class CSDAObject;
class CSlidewrightWelcome;
class IProjectPreviewer;

// The main window's one view: it holds the wizard sheet with its four step pages and is what
// the document knows as its wizard. The sheet sits at its top-left corner; the main window
// takes the sheet's size.
class CWizardView : public QWidget, public IWizardView {
  Q_OBJECT
public:
  explicit CWizardView(CWizardDoc& document, QWidget* parent = nullptr);
  ~CWizardView() override;

  CWizardDoc& Document() const { return m_document; }
  CFlashWizardSheet* Sheet() const { return m_pSheet; }
  CSlidewrightWelcome* FirstStep() const { return m_pFirstStep; }
  CFlashWizardPage* ActivePage() const;
  bool IsFirstStepActive() const;

  // Who makes preview movies (the shell); nullptr: previews do nothing.
  void SetPreviewer(IProjectPreviewer* previewer) { m_pPreviewer = previewer; }
  IProjectPreviewer* Previewer() const { return m_pPreviewer; }
  // Step 1's preview of the whole album.
  void PreviewProject();

  // IWizardView
  int UpdateActivePage() override;
  void ReactivatePage() override;
  void ShowFirstStep() override;

  // The objects copied in step 2, owned here between pages.
  CObjectClipboard& Clipboard() { return m_clipboard; }

private:
  CWizardDoc& m_document;
  CFlashWizardSheet* m_pSheet = nullptr;
  CSlidewrightWelcome* m_pFirstStep = nullptr;
  IProjectPreviewer* m_pPreviewer = nullptr;
  CObjectClipboard m_clipboard;
};
