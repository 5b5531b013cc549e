#pragma once

#include "objectdlg/EffectStates.h"
#include "objectdlg/ObjectValues.h"
#include "objectdlg/PlacementControls.h"
#include "platform/RegistrySettings.h"

#include <QDialog>

class CEffectPreview;
class CSDAData;
class IUserDialogs;
class QLineEdit;
class QSlider;

// "Page Image": the picture of a page object with its placement, scale and effect. Use as
//   CPageImageDlg dlg(parent, doc.GetData(), doc.GetSettings(), dialogs);
//   dlg.SetValues(values);
//   if (dlg.exec() == QDialog::Accepted) values = dlg.Values();
// On OK with a new picture, Values().m_strConvertedFile names the converted JPEG (the caller
// imports it, then RemoveConvertedPicture). Messages and pickers go through dialogs. The
// dialog never changes the project.
class CPageImageDlg : public QDialog {
  Q_OBJECT
public:
  CPageImageDlg(QWidget* parent, const CSDAData& project, CRegistrySettings settings, IUserDialogs& dialogs);
  ~CPageImageDlg() override;

  void SetValues(const CPageImageValues& values);
  const CPageImageValues& Values() const { return m_values; }

  void accept() override;

private:
  void OnBrowse();
  void OnEffects();
  void OnAdjustImage();
  void OnSlider(bool horizontal, int position);
  // Controls -> values; false (after the message) when a box holds no valid number.
  bool ReadControls();
  void WriteControls();
  // The object as the controls show it, for the effect preview.
  CEffectObject PreviewObject() const;
  void UpdatePreview();
  // The preview shows the picture the path box names (a file, or the object's own picture).
  void UpdatePreviewPicture();

  const CSDAData& m_data;
  CRegistrySettings m_settings;
  IUserDialogs& m_dialogs;
  CPageImageValues m_values;
  std::string m_strOpeningPath;
  std::string m_strPreviewPicture; // the path the preview's picture is of

  QLineEdit* m_pPath = nullptr;
  CPlacementControls m_placement;
  QLineEdit* m_pScaleX = nullptr;
  QLineEdit* m_pScaleY = nullptr;
  QSlider* m_pSliderX = nullptr;
  QSlider* m_pSliderY = nullptr;
  CEffectPreview* m_pPreview = nullptr;
};
