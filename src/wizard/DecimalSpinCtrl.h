#pragma once

#include "wizard/DecimalSpin.h"

#include <QAbstractSpinBox>
#include <QString>

// A spin button for decimal values: the edit box beside the arrows shows the value as
// CDecimalSpin writes it, and the arrows (buttons or keys) step it within the range.
class CDecimalSpinCtrl : public QAbstractSpinBox {
  Q_OBJECT
public:
  explicit CDecimalSpinCtrl(QWidget* parent = nullptr);

  // Stores the range and shows the current value again (its position follows the new range).
  void SetRange(double minimum, double maximum, double step);
  void SetDecimals(int decimals);
  void SetTrim(bool trim);
  void SetFormat(const QString& format);

  // The edit box's text read as a decimal number (0 when it holds none).
  double GetValue() const;
  // Writes the formatted value into the edit box and moves the spin's position.
  void SetValue(double value);
  // The spin's own position, 0 to the integer range.
  int Position() const { return m_nPosition; }
  const CDecimalSpin& Spin() const { return m_spin; }

  void stepBy(int steps) override;

signals:
  void ValueChanged(double value);

protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
  CDecimalSpin m_spin;
  int m_nPosition = 0;
};
