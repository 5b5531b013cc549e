#pragma once

#include "objectdlg/EffectStates.h"

#include <QWidget>

// A small canvas showing where an object's effect starts (dashed) and ends (solid): its box
// at the start and end size, turned by the spin and as opaque as the fade leaves it.
class CEffectPreview : public QWidget {
  Q_OBJECT
public:
  explicit CEffectPreview(QWidget* parent = nullptr);

  void SetObject(const CEffectObject& object);
  const CEffectObject& Object() const { return m_object; }
  void SetEffects(int word);
  const CEffectStates& States() const { return m_states; }

  QSize sizeHint() const override { return {184, 138}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  CEffectObject m_object;
  CEffectStates m_states;
};
