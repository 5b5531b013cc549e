#pragma once

#include "objectdlg/EffectStates.h"

#include <QDialog>

class CEffectPreview;
class QButtonGroup;
class QComboBox;
class QImage;

// "Effects": the animation of a page object as an effect word (CSDAObject::PackEffects
// layout). The reference and distance combos keep their choice whatever radio is chosen.
class CEffectsDlg : public QDialog {
  Q_OBJECT
public:
  explicit CEffectsDlg(QWidget* parent = nullptr);
  ~CEffectsDlg() override;

  // Runs the dialog on word with the preview of object showing content; true (word changed)
  // after OK.
  static bool Edit(QWidget* parent, const CEffectObject& object, const QImage& content, int& word);

  void SetEffects(int word);
  int Effects() const { return m_nEffects; }
  // The preview of the effect on the object (see CEffectPreview::SetObject).
  CEffectPreview* Preview() const { return m_pPreview; }

  void accept() override;

private:
  int ReadControls() const;
  void UpdatePreview();

  int m_nEffects = 516;
  QButtonGroup* m_pSizing = nullptr;
  QButtonGroup* m_pMoving = nullptr;
  QButtonGroup* m_pSpin = nullptr;
  QButtonGroup* m_pFade = nullptr;
  QComboBox* m_pSizingRef = nullptr;
  QComboBox* m_pDistance = nullptr;
  QComboBox* m_pPositionRef = nullptr;
  CEffectPreview* m_pPreview = nullptr;
};
