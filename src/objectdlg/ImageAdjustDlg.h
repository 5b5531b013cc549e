#pragma once

#include "objectdlg/ImageAdjust.h"
#include "objectdlg/ObjectValues.h"

#include <QDialog>
#include <memory>
#include <string>

class CxImage;
class IUserDialogs;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

// "Image Adjustment": the size at which a picture appears in the movie, relative to the
// canvas. Use as
//   CImageAdjustDlg dlg(parent, dialogs);
//   values.m_nCanvasWidth/Height = the album's canvas; m_nOriginalWidth/Height = the
//   picture's size; m_nNewWidth/Height = the current size (0: none); m_strCaption = its path
//   dlg.SetValues(values);
//   dlg.SetPicture(&decoded) or dlg.LoadPicture(path);   // the preview
//   if (dlg.exec() == QDialog::Accepted) { width = dlg.Values().m_nNewWidth; ... }
class CImageAdjustDlg : public QDialog {
  Q_OBJECT
public:
  CImageAdjustDlg(QWidget* parent, IUserDialogs& dialogs);
  ~CImageAdjustDlg() override;

  // The opening rules apply here (see CImageAdjust::Open).
  void SetValues(const CImageAdjustValues& values);
  const CImageAdjustValues& Values() const { return m_adjust.Values(); }
  // The picture drawn in the preview: not owned, or decoded from a file (false when it cannot
  // be). Without one only the frames are drawn.
  void SetPicture(const CxImage* picture);
  bool LoadPicture(const std::string& path);

  void accept() override;

private:
  class CPreviewArea;
  void OnChoice(int choice);
  void OnFixAspect(bool fix);
  void OnWidthEdited();
  void OnHeightEdited();
  void WriteControls();

  IUserDialogs& m_dialogs;
  CImageAdjust m_adjust;
  std::unique_ptr<CxImage> m_pOwnPicture;
  const CxImage* m_pPicture = nullptr;
  bool m_bWriting = false;

  QLabel* m_pCaption = nullptr;
  QLabel* m_pSecondLabel = nullptr;
  QCheckBox* m_pFixAspect = nullptr;
  QButtonGroup* m_pChoice = nullptr;
  QLineEdit* m_pNewWidth = nullptr;
  QLineEdit* m_pNewHeight = nullptr;
  QLineEdit* m_pOriginalWidth = nullptr;
  QLineEdit* m_pOriginalHeight = nullptr;
  CPreviewArea* m_pPreview = nullptr;
};
