/*
 * Keeps two alignment combos and two offset boxes in step and moves placement values in and out of
 * them. Write fills the controls, Read checks the offsets and reports a bad one, and Describe
 * takes whatever is shown without a message. Enable ties the X box to the horizontal combo and the
 * Y box to the vertical one.
 */
#include "objectdlg/PlacementControls.h"

#include "objectdlg/DialogParts.h"
#include "objectdlg/ObjectChecks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

CPlacementControls::CPlacementControls()
    : m_pHAlign(TextCombo(HorizontalAlignTexts(), QString())),
      m_pVAlign(TextCombo(VerticalAlignTexts(), QString())), m_pX(new QLineEdit), m_pY(new QLineEdit) {}

void CPlacementControls::AddTo(QGridLayout* grid, int row) {
  grid->addWidget(FieldLabel(QStringLiteral("&Horizontal Alignment:"), m_pHAlign), row, 0);
  grid->addWidget(m_pHAlign, row, 1);
  grid->addWidget(FieldLabel(QStringLiteral("&X Offset:"), m_pX), row, 2);
  grid->addWidget(m_pX, row, 3);
  grid->addWidget(FieldLabel(QStringLiteral("&Vertical Alignment:"), m_pVAlign), row + 1, 0);
  grid->addWidget(m_pVAlign, row + 1, 1);
  grid->addWidget(FieldLabel(QStringLiteral("&Y Offset:"), m_pY), row + 1, 2);
  grid->addWidget(m_pY, row + 1, 3);
}

void CPlacementControls::OnChanged(QObject* context, std::function<void()> changed) {
  for (QComboBox* combo : {m_pHAlign, m_pVAlign}) {
    // The lambda holds this, so the object must live as long as the connection. Enable runs first,
    // so changed finds the boxes already switched.
    QObject::connect(combo, &QComboBox::currentIndexChanged, context, [this, changed] {
      Enable();
      changed();
    });
  }
  for (QLineEdit* box : {m_pX, m_pY})
    QObject::connect(box, &QLineEdit::editingFinished, context, changed);
}

void CPlacementControls::Enable() {
  m_pX->setEnabled(OffsetEnabled(m_pHAlign->currentIndex()));
  m_pY->setEnabled(OffsetEnabled(m_pVAlign->currentIndex()));
}

void CPlacementControls::Write(const CPlacementValues& values) {
  // Out-of-range alignments go to the nearest entry: -1 becomes 0 and 7 becomes 3.
  m_pHAlign->setCurrentIndex(std::clamp(values.m_nHAlign, 0, 3));
  m_pVAlign->setCurrentIndex(std::clamp(values.m_nVAlign, 0, 3));
  m_pX->setText(QString::number(values.m_nX));
  m_pY->setText(QString::number(values.m_nY));
  // Needed even with OnChanged connected, since a combo set to the index it already has sends no
  // signal.
  Enable();
}

bool CPlacementControls::Read(CPlacementValues& values, IUserDialogs& dialogs) const {
  CDlgMessage message;
  const std::pair<QLineEdit*, int*> offsets[] = {{m_pX, &values.m_nX}, {m_pY, &values.m_nY}};
  for (const auto& [box, value] : offsets) {
    // X is parsed before Y, so a bad Y can leave the new X in values, while the alignments are
    // still untouched.
    if (!ParseOffset(FromQ(box->text()), *value, message)) {
      ShowDlgMessage(dialogs, message);
      SelectAndFocus(box);
      return false;
    }
  }
  values.m_nHAlign = m_pHAlign->currentIndex();
  values.m_nVAlign = m_pVAlign->currentIndex();
  return true;
}

void CPlacementControls::Describe(CEffectObject& object) const {
  object.m_nHAlign = m_pHAlign->currentIndex();
  object.m_nVAlign = m_pVAlign->currentIndex();
  // toInt gives 0 for text that is no whole number, so "12a" or an empty box counts as 0.
  object.m_nX = m_pX->text().toInt();
  object.m_nY = m_pY->text().toInt();
}
