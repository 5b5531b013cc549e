#pragma once

#include <QDialog>
#include <string>
#include <vector>

class CImageExplorerView;
class CRegistrySettings;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QWidget;

// The warning shown before the organizer replaces an album's pictures: "Warning:  Importing
// images will overwrite the current data." with OK, Cancel and "Do Not Display Next Time".
// Nothing is shown when the setting "ThumbnailImportWarning" is 1; a checked box sets it to 1.
// True when the organizer may open (OK, or the warning switched off).
bool ConfirmImageImport(QWidget* parent, CRegistrySettings& settings);

// The "Album Image Organizer": the image explorer (folder tree, directory pane, album pane)
// above a strip with the album style and the generic page transition. The reduced variant
// (kPicturesOnly, for the quick album wizard) has no strip, only OK and Cancel.
//
// Use: construct with the starting folder ("" browses nowhere) and the current pictures (the
// album pane's layout, "" for an empty cell), exec(); after QDialog::Accepted read the chosen
// pictures, folder, style code and transition. After Cancel the getters still return what the
// dialog was given, so a caller that reads them anyway changes nothing.
class CAlbumOrganizerDlg : public QDialog {
  Q_OBJECT
public:
  enum EVariant { kWithStyles, kPicturesOnly };

  CAlbumOrganizerDlg(EVariant variant, const std::string& strFolder, const std::vector<std::string>& pictures,
                     QWidget* parent = nullptr);
  ~CAlbumOrganizerDlg() override;

  // The album pane's pictures in page order, one "" per empty cell after them; a list that
  // starts with "" means no picture was chosen (the album is then left as it is).
  const std::vector<std::string>& GetPictures() const { return m_pictures; }
  // The folder the explorer showed last, with a trailing '/'; "" when none was selected.
  const std::string& GetFolder() const { return m_strFolder; }

  // The style combo's index: 0 "Generic", 1 "Classy" (the default) ... 8 "Standard Album".
  int GetStyle() const { return m_nStyle; }
  void SetStyle(int nStyle);
  // The generic transition 0..4: "Fade In/Out", "Slide Right", "Slide Left", "Slide Down",
  // "Slide Up"; used only with "Generic".
  int GetTransition() const { return m_nTransition; }
  void SetTransition(int nTransition);
  // The code BuildAlbum takes: the transition for "Generic", else the style index + 4.
  int GetStyleCode() const;

  // The embedded explorer (for tests and for callers that want to look inside).
  CImageExplorerView* Explorer() const { return m_pExplorer; }

  void accept() override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnStyleChanged(int nIndex);
  void LayOut();

  EVariant m_variant;
  std::vector<std::string> m_pictures;
  std::string m_strFolder;
  int m_nStyle = 1;
  int m_nTransition = 0;

  CImageExplorerView* m_pExplorer = nullptr;
  QGroupBox* m_pStyleGroup = nullptr;
  QComboBox* m_pStyleCombo = nullptr;
  QGroupBox* m_pTransitionGroup = nullptr;
  QRadioButton* m_pTransitions[5] = {};
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
};
