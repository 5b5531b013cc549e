#pragma once

#include "setup/SetupProject.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CRegistrySettings;
class CSDAData;
class IUserDialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Shows an album made apart from the open project in the preview window, owned by owner.
using AlbumPreviewer = std::function<void(QWidget* owner, std::unique_ptr<CSDAData> album)>;

// "Slidewright Wizard", offered by New: an album name, photos chosen with Browse, one of the
// album styles, and a preview of the album before it is made. OK makes the album; Publish
// makes it and goes on to publishing. The caller reads Result() after QDialog::Accepted and
// keeps ShowAtStart() as the setting "ShowWizard" after OK or Cancel.
class CAlbumWizardDlg : public QDialog {
  Q_OBJECT
public:
  // pictures: the photos already chosen (dropped on the main window); preview may be empty
  // (Preview then does nothing).
  CAlbumWizardDlg(IUserDialogs& dialogs, const CRegistrySettings& settings, AlbumPreviewer preview,
                  const std::vector<std::string>& pictures = {}, QWidget* parent = nullptr);
  ~CAlbumWizardDlg() override;

  // The choices as they stand (name, style, photos, start-up box, publish request).
  CQuickAlbum Result() const;
  bool ShowAtStart() const;
  void SetShowAtStart(bool show);

  // The buttons' work, as a click on them.
  void Browse();
  void Preview();
  void Publish();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void ShowPictures();

  IUserDialogs& m_dialogs;
  const CRegistrySettings& m_settings;
  AlbumPreviewer m_preview;
  std::vector<std::string> m_pictures;
  bool m_bPublish = false;

  QLineEdit* m_pName = nullptr;
  QComboBox* m_pStyle = nullptr;
  QLabel* m_pPictures = nullptr;
  QCheckBox* m_pShowAtStart = nullptr;
  QPushButton* m_pBrowse = nullptr;
  QPushButton* m_pPreview = nullptr;
  QPushButton* m_pPublish = nullptr;
};
