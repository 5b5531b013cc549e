#pragma once

#include "model/ProjectEdit.h"
#include "wizard/FlashWizardPage.h"

class IUserDialogs;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class CCanvasSizeSpin;
class QPushButton;
class QRadioButton;
struct CSetupValues;

// Step 1: the album's setup. Album name (the project file) and title, the album size, a
// background colour or picture, a background sound, the movie's looping and control panel, and
// the pictures the album is built from. Check boxes, the size, the colour and a chosen
// background picture change the project at once, each as one command; the rest is checked and
// stored by UpdateProject (Next, Save, Preview). The shell's "Preview Current Project" reaches
// PreviewProject.
class CSlidewrightWelcome : public CFlashWizardPage, public IProjectObserver {
  Q_OBJECT
public:
  // The album menu's commands, which the main window carries out.
  enum EAlbumCommand : int {
    kNewAlbum = 32780,
    kBrowseAlbums = 32777,
    kBrowseTemplates = 32778,
    kPreviewAlbums = 32782,
    kPreviewTemplates = 32781,
  };

  explicit CSlidewrightWelcome(CWizardView& view, QWidget* parent = nullptr);
  ~CSlidewrightWelcome() override;

  // A movie of the whole album in the preview window, after the page stored itself.
  void PreviewProject();

  void OnSetActive() override;
  // Stores the page for a save: the file chosen names a project that has no name yet.
  int UpdateProject() override;
  // Next needs the album's name; leaving, it closes the album's preview.
  bool OnWizardNext() override;

  void OnProjectChanged(const CProjectChange& change) override;

signals:
  void AlbumCommand(int command);

private:
  IUserDialogs& Dialogs();
  CSetupValues ReadControls() const;
  int Store(bool nameRequired);
  void ShowProject();
  void EnableBackground(bool picture);
  void EnableSize(bool defined);
  void PaintSwatch();

  void OnSizeChosen(int index);
  void OnSizeEdited(bool height);
  void OnColourButton();
  void OnColourRadio();
  void OnImageRadio();
  void OnBrowsePicture();
  void OnBrowseSound();
  void OnAddPictures();
  void OnAlbumMenu();

  bool m_bShowing = false;  // the controls are being filled from the project
  bool m_bChecking = false; // a size check's message is up

  QLineEdit* m_pAlbumName = nullptr;
  QLineEdit* m_pAlbumTitle = nullptr;
  QPushButton* m_pAlbumMenu = nullptr;
  QComboBox* m_pSize = nullptr;
  CCanvasSizeSpin* m_pWidth = nullptr;
  CCanvasSizeSpin* m_pHeight = nullptr;
  QRadioButton* m_pColourRadio = nullptr;
  QPushButton* m_pColourButton = nullptr;
  QFrame* m_pSwatch = nullptr;
  QRadioButton* m_pImageRadio = nullptr;
  QLineEdit* m_pPicture = nullptr;
  QPushButton* m_pBrowsePicture = nullptr;
  QLineEdit* m_pSound = nullptr;
  QPushButton* m_pBrowseSound = nullptr;
  QCheckBox* m_pLoopSound = nullptr;
  QCheckBox* m_pLoopMovie = nullptr;
  QCheckBox* m_pControlPanel = nullptr;
  QComboBox* m_pPanelStyle = nullptr;
  QLineEdit* m_pPath = nullptr;
  QPushButton* m_pAddPictures = nullptr;
};
