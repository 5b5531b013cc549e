#pragma once

#include "model/FontStyle.h"
#include "model/ModelTypes.h"

#include <QDialog>
#include <string>

class CWizardDoc;
class IUserDialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QLineEdit;

// A font as the font dialog takes and gives it.
struct CFontDlgResult {
  std::string m_strFace = "Arial";
  int m_nHeight = -24; // logical height: minus the character height in screen pixels
  int m_nWeight = 400; // 400 normal, 700 bold
  bool m_bItalic = false;
  int m_nPointSize10 = 180; // tenths of a point
  COLORREF m_crColor = 0;
  bool operator==(const CFontDlgResult&) const = default;
};

// "Font": the installed faces (fontconfig) with their styles and sizes, the colour and script
// lists and a sample drawn with the face the movie will use, and the "Saved" group of named
// configurations kept with the project. Saving and deleting a configuration is one command of
// the document each (Undo takes it back); with no document the group is disabled.
class CFontDlg : public QDialog {
  Q_OBJECT
public:
  CFontDlg(QWidget* parent, CWizardDoc* doc, IUserDialogs& dialogs);
  ~CFontDlg() override;

  void SetFont(const CFontDlgResult& font);
  const CFontDlgResult& Font() const { return m_result; }

  // What the lists show now, as a configuration (name "Default").
  CFontStyle CurrentStyle() const;
  // Selects a configuration's texts as choosing it in the Saved list does.
  void ApplyStyle(const CFontStyle& style);

  void accept() override;

private:
  void FillFaces();
  void OnFaceChanged();
  void OnSavedChosen(int index);
  void OnSaveFont();
  void OnDeleteFont();
  void FillSaved();
  void UpdateSample();
  // The font the lists show now.
  CFontDlgResult ReadControls() const;

  CWizardDoc* m_pDoc;
  IUserDialogs& m_dialogs;
  CFontDlgResult m_result;

  QLineEdit* m_pFaceEdit = nullptr;
  QListWidget* m_pFaces = nullptr;
  QListWidget* m_pStyles = nullptr;
  QListWidget* m_pSizes = nullptr;
  QComboBox* m_pColour = nullptr;
  QComboBox* m_pScript = nullptr;
  QCheckBox* m_pStrikeOut = nullptr;
  QCheckBox* m_pUnderline = nullptr;
  QLabel* m_pSample = nullptr;
  QLabel* m_pMovieFace = nullptr; // the face the movie draws with
  QComboBox* m_pSaved = nullptr;
};
