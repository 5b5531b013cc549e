/*
 * Turns values into edit box text and back, and works out steps and integer positions within a
 * range. Nothing here keeps a current value: callers pass it in, and the members hold just the
 * range and the rules for writing. Printing and reading both go through the C library and so share
 * its locale's decimal point.
 */
#include "wizard/DecimalSpin.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
std::string Printed(const char* format, double value) {
  char buffer[512];
  const int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length < 0)
    return {};
  // snprintf returns the full length even when it cut the text, so the length is held to the 511
  // characters that fit.
  return std::string(buffer, static_cast<std::size_t>(std::min<int>(length, sizeof buffer - 1)));
}

// Cuts trailing zeros, then a trailing decimal point, off a mantissa that has a decimal point.
void TrimMantissa(std::string& mantissa, char point) {
  // Without a point the zeros count: "100" must not become "1". With one, "2.500" becomes "2.5"
  // and "3.00" becomes "3".
  if (mantissa.find(point) == std::string::npos)
    return;
  while (!mantissa.empty() && mantissa.back() == '0')
    mantissa.pop_back();
  if (!mantissa.empty() && mantissa.back() == point)
    mantissa.pop_back();
}
} // namespace

CDecimalSpin::CDecimalSpin() {
  if (const std::lconv* locale = std::localeconv();
      locale != nullptr && locale->decimal_point != nullptr && locale->decimal_point[0] != '\0')
    m_chDecimalPoint = locale->decimal_point[0];
}

void CDecimalSpin::SetRange(double minimum, double maximum, double step) {
  m_dMinimum = minimum;
  m_dMaximum = maximum;
  m_dStep = step;
  // A step of 0 keeps the integer range set before. From 0 to 100 by 0.5 gives 200 positions.
  if (step != 0.0) {
    const double steps = std::fabs((maximum - minimum) / step);
    m_nIntegerRange = steps >= kMaxIntegerRange ? kMaxIntegerRange : static_cast<int>(std::trunc(steps));
  }
}

std::string CDecimalSpin::Format(double value) const {
  if (!m_strFormat.empty())
    return Printed(m_strFormat.c_str(), value);
  std::string text = Printed("%g", value);
  if (m_nDecimals == -1)
    return text;
  // "%g" decides the notation: with 2 decimals 1234567 is written "1.23e+06", and only the part
  // before the "e" is trimmed.
  const bool exponent = text.find('e') != std::string::npos;
  const std::string format = "%." + std::to_string(m_nDecimals) + (exponent ? "e" : "f");
  text = Printed(format.c_str(), value);
  if (!m_bTrim)
    return text;
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  TrimMantissa(mantissa, m_chDecimalPoint);
  return e == std::string::npos ? mantissa : mantissa + text.substr(e);
}

double CDecimalSpin::Parse(const std::string& text) const {
  return std::strtod(text.c_str(), nullptr);
}

int CDecimalSpin::PositionOf(double value) const {
  if (m_dMaximum == m_dMinimum)
    return 0;
  if (value < m_dMinimum)
    return 0;
  if (value > m_dMaximum)
    return m_nIntegerRange;
  // Adding 0.5 before truncating rounds to the nearest position: 6 in 0 to 10 with 4 positions
  // gives 2.9 and so 2.
  return static_cast<int>(
      std::trunc((value - m_dMinimum) / (m_dMaximum - m_dMinimum) * m_nIntegerRange + 0.5));
}

double CDecimalSpin::Stepped(double value, int delta) const {
  double stepped = value + delta * m_dStep;
  // From 150 in a range of 0 to 100, one step of 1 down gives 149, not 100.
  if (delta < 0 && stepped < m_dMinimum)
    stepped = m_dMinimum;
  if (delta > 0 && stepped > m_dMaximum)
    stepped = m_dMaximum;
  return stepped;
}
