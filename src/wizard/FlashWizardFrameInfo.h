#pragma once

#include "model/ProjectEdit.h"
#include "wizard/FlashWizardPage.h"

#include <memory>
#include <string>
#include <vector>

class CDecimalSpinCtrl;
class CSDAData;
class CSceneObjectList;
class CSceneObjects;
class CSceneStep;
class IUserDialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// Step 2: the album page by page. The page box with Previous, Next, Insert, Delete and Copy
// Page; Preview Page and Preview Album; the page sound with its menu; the duration with Match
// Duration and Set All Durations; and the list of the page's objects with its buttons, menu
// and keys. Photos dropped on the list or the page become picture objects. The rules are
// CSceneStep's and CSceneObjects'; every change is one command of the document, and Undo
// shows the project again.
class CFlashWizardFrameInfo : public CFlashWizardPage, public IProjectObserver {
  Q_OBJECT
public:
  explicit CFlashWizardFrameInfo(CWizardView& view, QWidget* parent = nullptr);
  ~CFlashWizardFrameInfo() override;

  void OnSetActive() override;
  int UpdateProject() override;
  bool OnWizardBack() override;
  bool OnWizardNext() override;
  // Cancel or Escape: back to step 1, the step's preview closed.
  bool OnQueryCancel() override;

  void OnProjectChanged(const CProjectChange& change) override;

  CSceneStep& Step() const { return *m_pStep; }
  CSceneObjectList* ObjectList() const { return m_pObjects; }
  // The page sound menu ("&Options") as it opens.
  QMenu* SoundMenu() const { return m_pSoundMenu; }

  // The commands as the buttons and menus run them.
  void OnPageChosen(int index);
  void OnPreviousPage();
  void OnNextPage();
  void OnInsertPage();
  void OnDeletePage();
  void OnCopyPage();
  void OnPreview(bool album);
  void OnBrowseSound(bool templates);
  void OnRecordSound(bool templates);
  void OnDeleteSound();
  void OnMatchDuration(bool checked);
  void OnSetAllDurations();
  void OnDurationLeft();
  void OnAddPictures();
  void OnAddText();
  void OnModify();
  void OnDeleteObject();
  void OnMoveObject(bool up);
  void OnCut();
  void OnCopy();
  void OnPaste();
  void OnPicturesDropped(const std::vector<std::string>& files);

signals:
  // Dropped photos were read and added to the page.
  void PicturesAdded();

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  IUserDialogs& Dialogs() const;
  // Controls -> the step's fields, and back.
  void ReadControls();
  void WriteControls();
  // The page box and count, shown only for an album of several pages.
  void FillPageBox();
  void ShowRows();
  // After a refusal: the box the step names, its text selected.
  void FocusRefused();
  // The whole step again from the project (after a change it did not make itself).
  void ShowProject();

  std::unique_ptr<CSceneStep> m_pStep;
  std::unique_ptr<CSceneObjects> m_pObjectRules;
  int m_nBusy = 0;         // the page's own changes under way: the project is not shown again
  bool m_bWriting = false; // controls being written: no typing recorded
  bool m_bDurationTyped = false;
  int m_nReading = 0;                     // drops whose photos are being read
  bool m_bShownMultiPage = true;          // the page controls are shown
  const CSDAData* m_pShownData = nullptr; // the album shown

  QComboBox* m_pPageBox = nullptr;
  QLineEdit* m_pPageCount = nullptr;
  std::vector<QWidget*> m_pageControls; // hidden for an album of one page
  QLineEdit* m_pAudio = nullptr;
  QPushButton* m_pOptions = nullptr;
  QMenu* m_pSoundMenu = nullptr;
  CDecimalSpinCtrl* m_pDuration = nullptr;
  QLineEdit* m_pDurationEdit = nullptr;
  QCheckBox* m_pMatch = nullptr;
  CSceneObjectList* m_pObjects = nullptr;
};
