/*
 * Joins CDecimalSpin to a Qt spin box, with the edit box's text as the one store of the value:
 * GetValue parses it, and SetValue rewrites it together with the position. A step therefore starts
 * from whatever was typed last.
 */
#include "wizard/DecimalSpinCtrl.h"

#include <QLineEdit>

CDecimalSpinCtrl::CDecimalSpinCtrl(QWidget* parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setKeyboardTracking(true);
  // Also fills the empty box: no text reads as 0, which is written back.
  SetRange(m_spin.Minimum(), m_spin.Maximum(), m_spin.StepSize());
}

void CDecimalSpinCtrl::SetRange(double minimum, double maximum, double step) {
  m_spin.SetRange(minimum, maximum, step);
  // The value is written again but not clamped to the new range.
  SetValue(GetValue());
}

void CDecimalSpinCtrl::SetDecimals(int decimals) {
  // Text already shown keeps its form until the next SetValue.
  m_spin.SetDecimals(decimals);
}

void CDecimalSpinCtrl::SetTrim(bool trim) {
  m_spin.SetTrim(trim);
}

void CDecimalSpinCtrl::SetFormat(const QString& format) {
  m_spin.SetFormat(format.toStdString());
}

double CDecimalSpinCtrl::GetValue() const {
  return m_spin.Parse(lineEdit()->text().toStdString());
}

void CDecimalSpinCtrl::SetValue(double value) {
  lineEdit()->setText(QString::fromStdString(m_spin.Format(value)));
  m_nPosition = m_spin.PositionOf(value);
}

void CDecimalSpinCtrl::stepBy(int steps) {
  const double value = m_spin.Stepped(GetValue(), steps);
  SetValue(value);
  // Sent for steps alone; SetValue is silent, so a caller can write the box without hearing back.
  emit ValueChanged(value);
}
