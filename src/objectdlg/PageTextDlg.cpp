/*
 * Edits a text object's text, font, colour, placement and effect in m_values, with a sample and an
 * effect preview that follow the changes. Text and placement stay in the controls until
 * ReadControls fetches them; font, colour and effect enter m_values as soon as their own dialogs
 * are accepted. Changes of text or font go through UpdateSample, which ends in UpdatePreview;
 * changes of placement or effect need only the latter. OK reads the controls and refuses an empty
 * text.
 */
#include "objectdlg/PageTextDlg.h"

#include "model/SDAData.h"
#include "model/SDAObject.h"
#include "model/WizardDoc.h"
#include "objectdlg/DialogParts.h"
#include "objectdlg/EffectPreview.h"
#include "objectdlg/EffectsDlg.h"
#include "objectdlg/FontDlg.h"
#include "objectdlg/ObjectChecks.h"
#include "platform/UserDialogs.h"

#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

// The document is held by reference and must outlive the dialog. It is not const because the font
// dialog needs it to save font configurations.
CPageTextDlg::CPageTextDlg(QWidget* parent, CWizardDoc& doc, IUserDialogs& dialogs)
    : QDialog(parent), m_doc(doc), m_dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Page Text"));
  setAccessibleName(QStringLiteral("Page Text"));
  m_pText = new QLineEdit;
  // The limit holds for setText too, so a longer text given to SetValues is cut to 250 characters.
  m_pText->setMaxLength(kMaxPageText);
  m_pText->setMinimumWidth(300);
  m_pSample = new QLabel;
  m_pSample->setAccessibleName(QStringLiteral("Sample"));
  m_pSample->setMinimumSize(300, 60);
  m_pSample->setAlignment(Qt::AlignCenter);
  m_pSample->setAttribute(Qt::WA_TranslucentBackground);
  auto* font = new QPushButton(QStringLiteral("&Font"));
  auto* effects = new QPushButton(QStringLiteral("&Effects"));
  m_pPreview = new CEffectPreview;

  auto* grid = new QGridLayout;
  int row = 0;
  grid->addWidget(FieldLabel(QStringLiteral("&Text:"), m_pText), row, 0);
  grid->addWidget(m_pText, row++, 1, 1, 3);
  m_placement.AddTo(grid, row);
  row += 2;
  grid->addWidget(m_pSample, row++, 0, 1, 4);
  LayOutObjectDialog(this, grid, {font, effects}, m_pPreview);

  connect(font, &QPushButton::clicked, this, &CPageTextDlg::OnFont);
  connect(effects, &QPushButton::clicked, this, &CPageTextDlg::OnEffects);
  m_placement.OnChanged(this, [this] { UpdatePreview(); });
  // textChanged also comes from setText, so the sample follows both typing and WriteControls.
  connect(m_pText, &QLineEdit::textChanged, this, [this] { UpdateSample(); });
  SetValues(m_values);
}

// Cuts the connections while the members still exist; the child widgets are deleted only later, by
// the base class.
CPageTextDlg::~CPageTextDlg() {
  DisconnectChildren(this);
}

void CPageTextDlg::SetValues(const CPageTextValues& values) {
  m_values = values;
  WriteControls();
}

// Setting the text can already refresh the sample with the old placement still in the controls;
// the closing UpdateSample shows the final state.
void CPageTextDlg::WriteControls() {
  m_pText->setText(ToQ(m_values.m_strText));
  m_placement.Write(m_values);
  UpdateSample();
}

bool CPageTextDlg::ReadControls() {
  if (!m_placement.Read(m_values, m_dialogs))
    return false;
  m_values.m_strText = FromQ(m_pText->text());
  return true;
}

// The logical height can be negative, so its absolute value is used: -35 and 35 draw alike. Style
// is one number, so bold and italic exclude each other.
void CPageTextDlg::UpdateSample() {
  // The text in its font and colour, drawn with the face the movie will use.
  m_pSample->setFont(MovieFont(m_values.m_strFont, std::abs(m_values.m_nFontHeight), m_values.m_nStyle == 1,
                               m_values.m_nStyle == 2));
  SetTextColour(m_pSample, m_values.m_crColor);
  m_pSample->setText(m_pText->text());
  UpdatePreview();
}

CEffectObject CPageTextDlg::PreviewObject() const {
  CEffectObject object;
  const CSDAData& project = m_doc.GetData();
  object.m_nCanvasWidth = project.m_nCanvasWidth;
  object.m_nCanvasHeight = project.m_nCanvasHeight;
  m_placement.Describe(object);
  object.m_nEffects = m_values.m_nEffects;
  // The box the movie gives the text: measured in its face and size.
  CSDATextObject text;
  // An empty text has no width to show, so the word "Text" is measured in its place. The sample
  // and m_values keep the empty text.
  text.m_strText = m_pText->text().isEmpty() ? std::string("Text") : FromQ(m_pText->text());
  text.m_strFont = m_values.m_strFont;
  text.m_nPointSize = m_values.m_nPointSize;
  std::int32_t width = 0;
  std::int32_t height = 0;
  text.MeasureBox(&project, width, height);
  // The box is in twentieths of a pixel, so 20 keeps each side at one pixel or more.
  object.m_nBoxWidth = std::max(20, width);
  object.m_nBoxHeight = std::max(20, height);
  return object;
}

void CPageTextDlg::UpdatePreview() {
  m_pPreview->SetObject(PreviewObject());
  m_pPreview->SetText(m_pText->text(),
                      MovieFont(m_values.m_strFont, std::abs(m_values.m_nFontHeight), m_values.m_nStyle == 1,
                                m_values.m_nStyle == 2),
                      ColourOf(m_values.m_crColor));
}

// Translates the style to a weight and an italic flag and back: 1 opens as weight 700, 2 as weight
// 400 with italic. If the user picks both bold and italic, StyleFromFont returns 1 and the italic
// is dropped. Cancel leaves m_values as it was.
void CPageTextDlg::OnFont() {
  CFontDlg dlg(this, &m_doc, m_dialogs);
  CFontDlgResult font;
  font.m_strFace = m_values.m_strFont;
  font.m_nHeight = m_values.m_nFontHeight;
  font.m_nWeight = m_values.m_nStyle == 1 ? kFontWeightBold : kFontWeightNormal;
  font.m_bItalic = m_values.m_nStyle == 2;
  font.m_nPointSize10 = m_values.m_nPointSize * 10;
  font.m_crColor = m_values.m_crColor;
  dlg.SetFont(font);
  if (dlg.exec() != QDialog::Accepted)
    return;
  const CFontDlgResult& chosen = dlg.Font();
  m_values.m_strFont = chosen.m_strFace;
  m_values.m_crColor = chosen.m_crColor;
  m_values.m_nFontHeight = chosen.m_nHeight;
  // The font dialog counts in tenths of a point: 18 goes in as 180, and 185 comes back as 18, the
  // half point being cut off.
  m_values.m_nPointSize = chosen.m_nPointSize10 / 10;
  m_values.m_nStyle = StyleFromFont(chosen.m_nWeight, chosen.m_bItalic);
  UpdateSample();
}

void CPageTextDlg::OnEffects() {
  if (CEffectsDlg::Edit(this, PreviewObject(), m_pPreview->Content(), m_values.m_nEffects))
    UpdatePreview();
}

// The text is already in m_values when it is checked, but a refusal keeps the dialog open with the
// focus on the text box.
void CPageTextDlg::accept() {
  if (!ReadControls())
    return;
  CDlgMessage message;
  if (!CheckPageText(m_values.m_strText, message)) {
    ShowDlgMessage(m_dialogs, message);
    m_pText->setFocus(Qt::OtherFocusReason);
    return;
  }
  QDialog::accept();
}
