#pragma once

#include <QAbstractSpinBox>
#include <QSize>
#include <QString>

// A spin button for one side of the canvas, in pixels: the arrows (buttons, Up and Down keys,
// Page Up and Page Down, the wheel) step the whole number in the edit box within the range,
// while what is typed stays in the box as typed, for the page to check when the box is left.
class CCanvasSizeSpin : public QAbstractSpinBox {
  Q_OBJECT
public:
  explicit CCanvasSizeSpin(QWidget* parent = nullptr);

  // The range the arrows keep to; the box's text is left as it is.
  void SetRange(int minimum, int maximum);
  int Minimum() const { return m_nMinimum; }
  int Maximum() const { return m_nMaximum; }
  // Shows text in the edit box as it is.
  void SetText(const QString& text);

  // Steps the number in the box, kept within the range; a box that holds no whole number
  // starts from the end of the range it steps away from.
  void stepBy(int steps) override;

  // Wide enough for the largest number of the range, whatever is typed.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  // An arrow changed the number (typing does not send it).
  void Stepped();

protected:
  StepEnabled stepEnabled() const override;

private:
  int m_nMinimum = 1;
  int m_nMaximum = 1;
};
