/*
 * Edits an effect word through four radio groups and three combos, with a live preview beside
 * them. SetEffects unpacks a word into the controls, and ReadControls packs them back through a
 * temporary text object, so the bit layout stays in the model. Each user change sends a freshly
 * packed word to the preview, while m_nEffects waits for OK. Button ids and combo indexes are
 * themselves the field values, so the order of the text lists matters.
 */
#include "objectdlg/EffectsDlg.h"

#include "model/SDAObject.h"
#include "objectdlg/DialogParts.h"
#include "objectdlg/EffectPreview.h"
#include "objectdlg/ObjectChecks.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A group of radio buttons, one per text, numbered in order.
QButtonGroup* RadioGroup(QWidget* owner, QGroupBox* box, const std::vector<std::string>& texts,
                         QComboBox* extra1 = nullptr, QComboBox* extra2 = nullptr) {
  // The button group is no widget and the layout does not own it, so the dialog is made its
  // parent. The radios get the box as parent through its layout.
  auto* group = new QButtonGroup(owner);
  auto* layout = new QVBoxLayout(box);
  int id = 0;
  for (const std::string& text : texts) {
    auto* radio = new QRadioButton(ToQ(text));
    group->addButton(radio, id++);
    layout->addWidget(radio);
  }
  if (extra1 != nullptr)
    layout->addWidget(extra1);
  if (extra2 != nullptr)
    layout->addWidget(extra2);
  layout->addStretch(1);
  return group;
}

// Falls back to the first button when no button has the id, so the group does not keep an older
// choice for a value it cannot show.
void Check(QButtonGroup* group, int id) {
  if (QAbstractButton* button = group->button(id))
    button->setChecked(true);
  else if (QAbstractButton* first = group->button(0))
    first->setChecked(true);
}

void Select(QComboBox* combo, int index) {
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
}

int Chosen(const QButtonGroup* group) {
  // checkedId() is -1 while no button is checked; that is packed as 0, the first choice.
  return std::max(0, group->checkedId());
}

} // namespace

CEffectsDlg::CEffectsDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Effects"));
  setAccessibleName(QStringLiteral("Effects"));
  m_pSizingRef = TextCombo(SizingRefTexts(), QStringLiteral("Sizing Reference"));
  m_pDistance = TextCombo(DistanceTexts(), QStringLiteral("Distance"));
  m_pPositionRef = TextCombo(PositionRefTexts(), QStringLiteral("Position Reference"));

  auto* sizing = new QGroupBox(QStringLiteral("Sizing"));
  auto* moving = new QGroupBox(QStringLiteral("Moving"));
  auto* spinning = new QGroupBox(QStringLiteral("Spinning"));
  auto* fading = new QGroupBox(QStringLiteral("Fading"));
  m_pSizing = RadioGroup(this, sizing, SizingTexts(), m_pSizingRef);
  m_pMoving = RadioGroup(this, moving, MovingTexts(), m_pDistance, m_pPositionRef);
  m_pSpin = RadioGroup(this, spinning, SpinTexts());
  m_pFade = RadioGroup(this, fading, FadeTexts());

  m_pPreview = new CEffectPreview;
  auto* grid = new QGridLayout;
  grid->addWidget(sizing, 0, 0);
  grid->addWidget(moving, 0, 1);
  grid->addWidget(spinning, 1, 0);
  grid->addWidget(fading, 1, 1);
  grid->addWidget(m_pPreview, 0, 2, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(OkCancelButtons(this));

  // idClicked comes from user clicks and not from setChecked(), so filling the radios from a word
  // does not refresh the preview by itself.
  for (QButtonGroup* group : {m_pSizing, m_pMoving, m_pSpin, m_pFade})
    connect(group, &QButtonGroup::idClicked, this, [this] { UpdatePreview(); });
  for (QComboBox* combo : {m_pSizingRef, m_pDistance, m_pPositionRef})
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  SetEffects(m_nEffects);
}

CEffectsDlg::~CEffectsDlg() {
  DisconnectChildren(this);
}

bool CEffectsDlg::Edit(QWidget* parent, const CEffectObject& object, const QImage& content, int& word) {
  CEffectsDlg dlg(parent);
  // The object and its content are in place before the word is set. The caller's word is written
  // only after OK.
  dlg.Preview()->SetObject(object);
  dlg.Preview()->SetPicture(content);
  dlg.SetEffects(word);
  if (dlg.exec() != QDialog::Accepted)
    return false;
  word = dlg.Effects();
  return true;
}

void CEffectsDlg::SetEffects(int word) {
  m_nEffects = word;
  CSDATextObject unpacked;
  unpacked.UnpackEffects(word);
  Check(m_pFade, unpacked.m_nFade);
  Check(m_pSizing, unpacked.m_nSizing);
  Check(m_pMoving, unpacked.m_nMoving);
  Check(m_pSpin, unpacked.m_nSpin);
  Select(m_pSizingRef, unpacked.m_nSizingRef);
  Select(m_pPositionRef, unpacked.m_nPositionRef);
  Select(m_pDistance, unpacked.m_nDistance);
  // Needed even though the combos signal changes: when just a radio differs, or no combo index
  // moves, no signal would bring the preview up to date.
  UpdatePreview();
}

int CEffectsDlg::ReadControls() const {
  CSDATextObject packed;
  packed.m_nSizing = Chosen(m_pSizing);
  packed.m_nSizingRef = m_pSizingRef->currentIndex();
  packed.m_nMoving = Chosen(m_pMoving);
  packed.m_nDistance = m_pDistance->currentIndex();
  packed.m_nPositionRef = m_pPositionRef->currentIndex();
  packed.m_nSpin = Chosen(m_pSpin);
  packed.m_nFade = Chosen(m_pFade);
  return packed.PackEffects();
}

void CEffectsDlg::UpdatePreview() {
  m_pPreview->SetEffects(ReadControls());
}

void CEffectsDlg::accept() {
  // The word is packed before the base class closes the dialog, so Effects() is current once
  // exec() returns.
  m_nEffects = ReadControls();
  QDialog::accept();
}
