#pragma once

#include "objectdlg/EffectStates.h"
#include "objectdlg/ObjectValues.h"
#include "objectdlg/PlacementControls.h"

#include <QDialog>

class CEffectPreview;
class CWizardDoc;
class IUserDialogs;
class QLabel;
class QLineEdit;

// "Page Text": a text object's text, font, colour, placement and effect. Use as
//   CPageTextDlg dlg(parent, doc, dialogs);
//   dlg.SetValues(values);
//   if (dlg.exec() == QDialog::Accepted) values = dlg.Values();
// The dialog changes nothing of the object; only the font dialog it opens saves and deletes
// the project's font configurations, each as one command of doc.
class CPageTextDlg : public QDialog {
  Q_OBJECT
public:
  CPageTextDlg(QWidget* parent, CWizardDoc& doc, IUserDialogs& dialogs);
  ~CPageTextDlg() override;

  void SetValues(const CPageTextValues& values);
  const CPageTextValues& Values() const { return m_values; }

  void accept() override;

private:
  void OnFont();
  void OnEffects();
  bool ReadControls();
  void WriteControls();
  void UpdateSample();
  // The object as the controls show it, for the effect preview.
  CEffectObject PreviewObject() const;
  void UpdatePreview();

  CWizardDoc& m_doc;
  IUserDialogs& m_dialogs;
  CPageTextValues m_values;

  QLineEdit* m_pText = nullptr;
  CPlacementControls m_placement;
  QLabel* m_pSample = nullptr;
  CEffectPreview* m_pPreview = nullptr;
};
