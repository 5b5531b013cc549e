#pragma once

#include <QDialog>

class QRadioButton;

// Where a publication goes: the hosting service (0, chosen first), a folder on this computer (1),
// or a video file made of the album instead (2).
class CPublishDestinationDlg : public QDialog {
  Q_OBJECT
public:
  enum EDestination : int { kService = 0, kFolder = 1, kVideo = 2 };

  explicit CPublishDestinationDlg(QWidget* parent = nullptr);

  int Destination() const;
  void SetDestination(int destination);
  QRadioButton* ServiceButton() const { return m_pService; }
  QRadioButton* FolderButton() const { return m_pFolder; }
  QRadioButton* VideoButton() const { return m_pVideo; }

private:
  QRadioButton* m_pService = nullptr;
  QRadioButton* m_pFolder = nullptr;
  QRadioButton* m_pVideo = nullptr;
};
