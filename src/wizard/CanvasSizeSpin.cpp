/*
 * Steps a whole number that lives as plain text in the edit box. Each step and each arrow state
 * reads that text anew, so typed text may lie outside the range or be no number at all until a
 * step replaces it.
 */
#include "wizard/CanvasSizeSpin.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>

CCanvasSizeSpin::CCanvasSizeSpin(QWidget* parent) : QAbstractSpinBox(parent) {
  setAccelerated(true);
}

void CCanvasSizeSpin::SetRange(int minimum, int maximum) {
  m_nMinimum = minimum;
  // A maximum below the minimum leaves a range of one number, which keeps the clamps in stepBy
  // valid.
  m_nMaximum = std::max(minimum, maximum);
}

void CCanvasSizeSpin::SetText(const QString& text) {
  lineEdit()->setText(text);
}

void CCanvasSizeSpin::stepBy(int steps) {
  bool number = false;
  // With a range of 10 to 100, "500" stepped down starts from 101 and gives 100; "abc" stepped up
  // starts from 9 and gives 10.
  const qint64 value = text().trimmed().toLongLong(&number);
  // A number far outside the range steps from just outside it, so that no sum overflows.
  const qint64 start = number      ? std::clamp<qint64>(value, qint64{m_nMinimum} - 1, qint64{m_nMaximum} + 1)
                       : steps > 0 ? qint64{m_nMinimum} - 1
                                   : qint64{m_nMaximum} + 1;
  const qint64 next = std::clamp<qint64>(start + steps, m_nMinimum, m_nMaximum);
  // At the end of the range nothing changes, so the text stays as typed and no signal goes out.
  if (number && next == value)
    return;
  SetText(QString::number(next));
  selectAll();
  emit Stepped();
}

QAbstractSpinBox::StepEnabled CCanvasSizeSpin::stepEnabled() const {
  bool number = false;
  const qint64 value = text().trimmed().toLongLong(&number);
  // Without a number both arrows work, since either can put one in the box.
  if (!number)
    return StepUpEnabled | StepDownEnabled;
  StepEnabled enabled = StepNone;
  if (value < m_nMaximum)
    enabled |= StepUpEnabled;
  if (value > m_nMinimum)
    enabled |= StepDownEnabled;
  return enabled;
}

QSize CCanvasSizeSpin::sizeHint() const {
  // The style may set the font, so it is applied before the text is measured.
  ensurePolished();
  // The digits of the largest number and one more, with the edit box's margins.
  const QFontMetrics metrics = fontMetrics();
  const int digits = static_cast<int>(QString::number(std::max(m_nMaximum, 9999)).size()) + 1;
  const int textWidth = metrics.horizontalAdvance(QString(digits, QLatin1Char('0')));
  const QSize content(textWidth + 4, lineEdit()->sizeHint().height());
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QSize CCanvasSizeSpin::minimumSizeHint() const {
  return sizeHint();
}
