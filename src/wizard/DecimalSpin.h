#pragma once

#include <string>

// The arithmetic and the text of a spin button for decimal values, below its widget: the
// range with its step, the spin's own integer position range, how a value is written into the
// edit box beside it, and where an arrow click takes the value.
class CDecimalSpin {
public:
  CDecimalSpin();

  // Stores the range; when step is not 0 the integer range becomes |(maximum - minimum) /
  // step| truncated, at most kMaxIntegerRange.
  void SetRange(double minimum, double maximum, double step);
  // -1: automatic ("%g"); otherwise that many decimals ("%.Nf", or "%.Ne" when "%g" would
  // show an exponent).
  void SetDecimals(int decimals) { m_nDecimals = decimals; }
  // Whether trailing zeros and then a trailing decimal point are cut off.
  void SetTrim(bool trim) { m_bTrim = trim; }
  // A printf format for one double that replaces the decimals rule; "" goes back to it.
  void SetFormat(std::string format) { m_strFormat = std::move(format); }

  double Minimum() const { return m_dMinimum; }
  double Maximum() const { return m_dMaximum; }
  double StepSize() const { return m_dStep; }
  int IntegerRange() const { return m_nIntegerRange; }
  char DecimalPoint() const { return m_chDecimalPoint; }

  // The text the edit box shows for value.
  std::string Format(double value) const;
  // The text read as a decimal number; 0 when it holds none.
  double Parse(const std::string& text) const;
  // The spin's position for value: 0 below the range, the integer range above it, otherwise
  // the proportional position rounded; 0 for an empty range.
  int PositionOf(double value) const;
  // Where delta arrow steps take value: by delta x step, stopping at the end of the range
  // it moves towards (a value already outside at the other end stays free to come back).
  double Stepped(double value, int delta) const;

  static constexpr int kMaxIntegerRange = 32767;

private:
  double m_dMinimum = 0.0;
  double m_dMaximum = 100.0;
  double m_dStep = 1.0;
  int m_nIntegerRange = 100;
  int m_nDecimals = -1;
  bool m_bTrim = true;
  char m_chDecimalPoint = '.';
  std::string m_strFormat;
};
