#pragma once

#include "objectdlg/EffectStates.h"

#include <QImage>
#include <QWidget>

class QTimer;

// A small canvas showing where an object's effect starts (dashed) and ends (solid): its box
// at the start and end size, turned by the spin and as opaque as the fade leaves it; while
// shown, a third box plays the effect from start to end over and over.
class CEffectPreview : public QWidget {
  Q_OBJECT
public:
  explicit CEffectPreview(QWidget* parent = nullptr);

  void SetObject(const CEffectObject& object);
  const CEffectObject& Object() const { return m_object; }
  void SetEffects(int word);
  const CEffectStates& States() const { return m_states; }
  // What the boxes show: a picture, or a text drawn in its font and colour (the box's size at
  // the canvas's scale); nothing set draws plain boxes.
  void SetPicture(const QImage& picture);
  void SetText(const QString& text, const QFont& font, const QColor& colour);
  const QImage& Content() const { return m_content; }

  QSize sizeHint() const override { return {184, 138}; }

  // How far the playing box is through the effect (0..1).
  double Phase() const { return m_dPhase; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void Step();

  CEffectObject m_object;
  CEffectStates m_states;
  QImage m_content; // drawn in each box
  QTimer* m_pTimer;
  int m_nTick = 0;
  double m_dPhase = 0;
};
