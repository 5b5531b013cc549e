#pragma once

#include "objectdlg/ObjectValues.h"

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;

// The link dialog: an address and the window it opens in ("_blank", "_parent", "_self",
// "_top" or a typed name), under the caller's caption. No check is made.
class CUrlLinkDlg : public QDialog {
  Q_OBJECT
public:
  CUrlLinkDlg(QWidget* parent, const std::string& caption);

  void SetValues(const CUrlLinkValues& values);
  CUrlLinkValues Values() const;

private:
  QLineEdit* m_pUrl = nullptr;
  QComboBox* m_pTarget = nullptr;
};
