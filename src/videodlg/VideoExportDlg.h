#pragma once

#include "videodlg/VideoExportChoices.h"

#include <QDialog>
#include <string>

class IUserDialogs;
class QComboBox;
class QLineEdit;
class QPushButton;

// File › Export Video: the file the video goes to (typed, or chosen with Browse), its size,
// frame rate and quality. Export checks the fields (CheckVideoExport) and asks before a file
// of that name is replaced; the dialog closes accepted only with fields that pass.
class CVideoExportDlg : public QDialog {
  Q_OBJECT
public:
  // file: the file proposed; folder: where a name typed without a folder goes.
  CVideoExportDlg(IUserDialogs& dialogs, const std::string& file, std::string folder,
                  QWidget* parent = nullptr);

  CVideoExportChoices Choices() const;
  // After the dialog was accepted: the checked file and options.
  const CVideoExportCheck& Checked() const { return m_checked; }

  QLineEdit* FileEdit() const { return m_pFile; }

private:
  void Browse();
  void Export();

  IUserDialogs& m_dialogs;
  std::string m_strFolder;
  std::string m_strReplaceAnswered; // a file the picker already asked to replace
  CVideoExportCheck m_checked;
  QLineEdit* m_pFile = nullptr;
  QComboBox* m_pSize = nullptr;
  QComboBox* m_pFrameRate = nullptr;
  QComboBox* m_pQuality = nullptr;
};
