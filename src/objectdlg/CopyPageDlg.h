#pragma once

#include "objectdlg/ObjectValues.h"

#include <QDialog>

class IUserDialogs;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Copy Page": which page to copy where, with or without its effects or continuing them.
// The caller presets m_nFirst, m_nLast and m_nFromIndex; after exec() the copy happens only
// when Values().m_bConfirmed is 1 (the dialog also closes, unconfirmed, when the question
// about adding a page is cancelled).
class CCopyPageDlg : public QDialog {
  Q_OBJECT
public:
  CCopyPageDlg(QWidget* parent, IUserDialogs& dialogs);
  ~CCopyPageDlg() override;

  void SetValues(const CCopyPageValues& values);
  const CCopyPageValues& Values() const { return m_values; }

  void accept() override;

private:
  void OnCopyEffects(bool checked);
  void OnContinue(bool checked);

  IUserDialogs& m_dialogs;
  CCopyPageValues m_values;
  QComboBox* m_pFrom = nullptr;
  QLineEdit* m_pTo = nullptr;
  QCheckBox* m_pCopyEffects = nullptr;
  QCheckBox* m_pContinue = nullptr;
};
