/*
 * Lets the user choose a face, style, size, colour and script, shows a sample in the movie's font,
 * and keeps named configurations in the document. A change of face goes through OnFaceChanged,
 * which refills the lists that depend on it; the other font choices go straight to UpdateSample,
 * which reads the controls through ReadControls. m_result is written by SetFont and accept, so
 * Cancel leaves Font() as it was last set. Saving and deleting run as document commands and then
 * refill the Saved list.
 */
#include "objectdlg/FontDlg.h"

#include "model/SDAData.h"
#include "model/WizardDoc.h"
#include "objectdlg/DialogParts.h"
#include "objectdlg/FontLists.h"
#include "objectdlg/FontStylesEdit.h"
#include "objectdlg/ObjectChecks.h"
#include "platform/UserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The installed faces, read once per run.
const std::vector<CInstalledFace>& InstalledFaces() {
  static const std::vector<CInstalledFace> faces = ListFontFaces();
  return faces;
}

std::vector<std::string> Items(const QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i)
    items.push_back(FromQ(list->item(i)->text()));
  return items;
}

std::vector<std::string> Items(const QComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i)
    items.push_back(FromQ(combo->itemText(i)));
  return items;
}

// Selects the first item beginning with text (letter case ignored); false when none does.
bool SelectByText(QListWidget* list, const std::string& text) {
  const int index = FindItemByPrefix(Items(list), text);
  if (index < 0)
    return false;
  list->setCurrentRow(index);
  list->scrollToItem(list->item(index));
  return true;
}

bool SelectByText(QComboBox* combo, const std::string& text) {
  const int index = FindItemByPrefix(Items(combo), text);
  if (index < 0)
    return false;
  combo->setCurrentIndex(index);
  return true;
}

// Compares the whole text with letter case, unlike SelectByText. It returns -1 when nothing
// matches, and setCurrentRow(-1) then leaves the list without a selection.
int FindExact(const std::vector<std::string>& items, const std::string& text) {
  const auto at = std::find(items.begin(), items.end(), text);
  return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

std::string CurrentText(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item != nullptr ? FromQ(item->text()) : std::string();
}

QListWidget* NamedList() {
  auto* list = new QListWidget;
  list->setMinimumHeight(110);
  return list;
}

// "Font Configuration Name": a name of up to 20 characters not yet used in the project.
class CFontNameDlg : public QDialog {
public:
  CFontNameDlg(QWidget* parent, const CSDAData& project, IUserDialogs& dialogs)
      : QDialog(parent), m_data(project), m_dialogs(dialogs) {
    setWindowTitle(QStringLiteral("Font Configuration Name"));
    setAccessibleName(QStringLiteral("Font Configuration Name"));
    m_pName = new QLineEdit;
    m_pName->setMaxLength(kMaxFontStyleName);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FieldLabel(QStringLiteral("Please enter a name for this configuration."), m_pName));
    layout->addWidget(m_pName);
    layout->addWidget(OkCancelButtons(this));
    m_pName->setFocus(Qt::OtherFocusReason);
  }

  std::string Name() const { return FromQ(m_pName->text()); }

  // A refused name shows its message and returns without calling the base class, so the dialog
  // stays open with the text for correction. Once exec() gives Accepted, Name() has therefore
  // passed the check.
  void accept() override {
    CDlgMessage message;
    if (!CheckFontStyleName(m_data, Name(), message)) {
      ShowDlgMessage(m_dialogs, message);
      return;
    }
    QDialog::accept();
  }

private:
  // Held by reference, so the project data must outlive this dialog.
  const CSDAData& m_data;
  IUserDialogs& m_dialogs;
  QLineEdit* m_pName;
};

} // namespace

CFontDlg::CFontDlg(QWidget* parent, CWizardDoc* doc, IUserDialogs& dialogs)
    : QDialog(parent), m_pDoc(doc), m_dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Font"));
  setAccessibleName(QStringLiteral("Font"));
  m_pFaceEdit = new QLineEdit;
  m_pFaces = NamedList();
  m_pFaces->setAccessibleName(QStringLiteral("Font List"));
  m_pStyles = NamedList();
  m_pSizes = NamedList();
  m_pStrikeOut = new QCheckBox(QStringLiteral("Stri&keout"));
  m_pUnderline = new QCheckBox(QStringLiteral("&Underline"));
  m_pColour = new QComboBox;
  m_pScript = new QComboBox;
  m_pSample = new QLabel(QStringLiteral("AaBbYyZz"));
  m_pSample->setAccessibleName(QStringLiteral("Sample"));
  m_pSample->setAlignment(Qt::AlignCenter);
  m_pSample->setMinimumSize(200, 70);
  m_pMovieFace = new QLabel;
  m_pMovieFace->setAccessibleName(QStringLiteral("Movie Face"));
  m_pSaved = new QComboBox;
  auto* save = new QPushButton(QStringLiteral("Save Font"));
  auto* remove = new QPushButton(QStringLiteral("Delete Font"));

  // Each item carries its colour value as data; ReadControls takes the colour from there and not
  // from the name.
  for (const CNamedColour& colour : FontColours())
    m_pColour->addItem(QString::fromUtf8(colour.m_pName), QVariant::fromValue(colour.m_crColour));

  auto* lists = new QGridLayout;
  lists->addWidget(FieldLabel(QStringLiteral("&Font:"), m_pFaceEdit), 0, 0);
  lists->addWidget(m_pFaceEdit, 1, 0);
  lists->addWidget(m_pFaces, 2, 0);
  lists->addWidget(FieldLabel(QStringLiteral("Font St&yle:"), m_pStyles), 0, 1);
  lists->addWidget(m_pStyles, 1, 1, 2, 1);
  lists->addWidget(FieldLabel(QStringLiteral("&Size:"), m_pSizes), 0, 2);
  lists->addWidget(m_pSizes, 1, 2, 2, 1);

  auto* effects = new QGroupBox(QStringLiteral("Effects"));
  auto* effectsLayout = new QVBoxLayout(effects);
  effectsLayout->addWidget(m_pStrikeOut);
  effectsLayout->addWidget(m_pUnderline);
  effectsLayout->addWidget(FieldLabel(QStringLiteral("&Color:"), m_pColour));
  effectsLayout->addWidget(m_pColour);
  auto* sample = new QGroupBox(QStringLiteral("Sample"));
  auto* sampleLayout = new QVBoxLayout(sample);
  sampleLayout->addWidget(m_pSample);
  sampleLayout->addWidget(m_pMovieFace);
  sampleLayout->addWidget(FieldLabel(QStringLiteral("Sc&ript:"), m_pScript));
  sampleLayout->addWidget(m_pScript);
  auto* saved = new QGroupBox(QStringLiteral("Saved"));
  auto* savedLayout = new QVBoxLayout(saved);
  m_pSaved->setAccessibleName(QStringLiteral("Saved"));
  savedLayout->addWidget(m_pSaved);
  savedLayout->addWidget(save);
  savedLayout->addWidget(remove);
  saved->setEnabled(doc != nullptr);
  auto* lower = new QHBoxLayout;
  lower->addWidget(effects);
  lower->addWidget(sample, 1);
  lower->addWidget(saved);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addLayout(lower);
  layout->addWidget(OkCancelButtons(this));

  // Strike-out and underline are not drawn in a movie.
  m_pStrikeOut->setEnabled(false);
  m_pUnderline->setEnabled(false);

  // The faces are filled in before the signals are connected, so adding items does not run
  // OnFaceChanged. The first fill of the styles, sizes and scripts comes from SetFont at the end.
  FillFaces();
  connect(m_pFaces, &QListWidget::currentRowChanged, this, &CFontDlg::OnFaceChanged);
  // textEdited reports typing but not setText(), so OnFaceChanged can write the full face name
  // into the field without starting another search.
  connect(m_pFaceEdit, &QLineEdit::textEdited, this,
          [this](const QString& text) { SelectByText(m_pFaces, FromQ(text)); });
  connect(m_pStyles, &QListWidget::currentRowChanged, this, &CFontDlg::UpdateSample);
  connect(m_pSizes, &QListWidget::currentRowChanged, this, &CFontDlg::UpdateSample);
  connect(m_pColour, &QComboBox::currentIndexChanged, this, &CFontDlg::UpdateSample);
  connect(m_pScript, &QComboBox::currentIndexChanged, this, &CFontDlg::UpdateSample);
  // activated is sent for a user's choice only; refilling the list or clearing its index in
  // FillSaved applies no configuration.
  connect(m_pSaved, &QComboBox::activated, this, &CFontDlg::OnSavedChosen);
  connect(save, &QPushButton::clicked, this, &CFontDlg::OnSaveFont);
  connect(remove, &QPushButton::clicked, this, &CFontDlg::OnDeleteFont);
  FillSaved();
  SetFont(m_result);
}

CFontDlg::~CFontDlg() {
  // Done here because the child widgets are deleted later, in the base class destructor, when the
  // CFontDlg part of the object is already gone.
  DisconnectChildren(this);
}

void CFontDlg::FillFaces() {
  for (const CInstalledFace& face : InstalledFaces())
    m_pFaces->addItem(ToQ(face.m_strFamily));
}

void CFontDlg::OnFaceChanged() {
  // The styles, sizes and scripts of the face, keeping what was chosen where the face has it.
  const std::string style = CurrentText(m_pStyles);
  const std::string size = CurrentText(m_pSizes);
  const std::string script = FromQ(m_pScript->currentText());
  const std::string face = CurrentText(m_pFaces);
  m_pFaceEdit->setText(ToQ(face));
  // While the lists are rebuilt their signals are held back; otherwise each clear and selection
  // would redraw the sample from half-filled lists. One UpdateSample at the end replaces them all.
  const QSignalBlocker blockStyles(m_pStyles);
  const QSignalBlocker blockSizes(m_pSizes);
  const QSignalBlocker blockScript(m_pScript);
  m_pStyles->clear();
  for (const std::string& text : FontStyleTexts())
    m_pStyles->addItem(ToQ(text));
  m_pSizes->clear();
  for (const std::string& text : FontSizeTexts())
    m_pSizes->addItem(ToQ(text));
  m_pScript->clear();
  // This default serves a face that is not among the installed ones, including the empty text when
  // no row is selected.
  std::vector<std::string> scripts = {"Western"};
  for (const CInstalledFace& installed : InstalledFaces()) {
    if (installed.m_strFamily == face)
      scripts = installed.m_scripts;
  }
  for (const std::string& text : scripts)
    m_pScript->addItem(ToQ(text));
  if (!SelectByText(m_pStyles, style))
    m_pStyles->setCurrentRow(0);
  // On the first run the old text is empty and matches nothing, so 12 points is chosen. The same
  // happens to a size that is not in the standard list.
  if (!SelectByText(m_pSizes, size))
    m_pSizes->setCurrentRow(FindExact(Items(m_pSizes), "12"));
  if (!SelectByText(m_pScript, script))
    m_pScript->setCurrentIndex(0);
  UpdateSample();
}

void CFontDlg::SetFont(const CFontDlgResult& font) {
  m_result = font;
  const auto faces = Items(m_pFaces);
  // An exact name wins; failing that, the first face beginning with the name is taken with letter
  // case ignored, so "arial" can find "Arial". The face is set before the size because
  // OnFaceChanged rebuilds the size list and would drop a size inserted below.
  if (const auto exact = std::find(faces.begin(), faces.end(), font.m_strFace); exact != faces.end()) {
    m_pFaces->setCurrentRow(static_cast<int>(exact - faces.begin()));
  } else if (!SelectByText(m_pFaces, font.m_strFace)) {
    // A face that is not installed keeps its name; the movie and the sample use its stand-in.
    m_pFaces->setCurrentRow(-1);
    // Called directly because setCurrentRow(-1) sends no signal when no row was selected before,
    // as at construction, and the other lists would stay empty.
    OnFaceChanged();
    // OnFaceChanged has just emptied the field, so the name goes in after it. ReadControls and
    // CurrentStyle take the face from here while no row is selected.
    m_pFaceEdit->setText(ToQ(font.m_strFace));
  }
  // Tenths are rounded to whole points, halves up: 184 gives 18 and 185 gives 19. Anything that
  // rounds below 1 becomes 1.
  const int points = std::max(1, (font.m_nPointSize10 + 5) / 10);
  const std::string size = std::to_string(points);
  // The match must be exact: by prefix, 2 points would be taken for "20" and never be listed.
  if (FindExact(Items(m_pSizes), size) < 0) {
    // A size between the listed ones is listed in its place.
    int row = 0;
    while (row < m_pSizes->count() && m_pSizes->item(row)->text().toInt() < points)
      ++row;
    m_pSizes->insertItem(row, ToQ(size));
  }
  m_pSizes->setCurrentRow(FindExact(Items(m_pSizes), size));
  SelectByText(m_pStyles, FontStyleText(font.m_nWeight, font.m_bItalic));
  const std::string colour = ColourName(font.m_crColor);
  if (colour.empty()) {
    // The top byte is masked off, as in ColourName, so the item holds just the three colour bytes.
    m_pColour->addItem(QStringLiteral("Custom"), QVariant::fromValue(font.m_crColor & 0xFFFFFF));
    m_pColour->setCurrentIndex(m_pColour->count() - 1);
  } else {
    SelectByText(m_pColour, colour);
  }
  UpdateSample();
}

CFontStyle CFontDlg::CurrentStyle() const {
  CFontStyle style;
  style.m_strFont = CurrentText(m_pFaces);
  if (style.m_strFont.empty()) // a face typed that is not installed
    style.m_strFont = FromQ(m_pFaceEdit->text());
  style.m_strStyle = CurrentText(m_pStyles);
  style.m_strSize = CurrentText(m_pSizes);
  style.m_strColor = FromQ(m_pColour->currentText());
  style.m_strScript = FromQ(m_pScript->currentText());
  style.m_bStrikeOut = m_pStrikeOut->isChecked() ? 1 : 0;
  style.m_bUnderline = m_pUnderline->isChecked() ? 1 : 0;
  return style;
}

void CFontDlg::ApplyStyle(const CFontStyle& style) {
  // The explicit call covers the case where the face was already selected and no signal comes. It
  // must precede the lines below, because it rebuilds the lists they select in. A text that
  // matches nothing leaves the current choice.
  if (SelectByText(m_pFaces, style.m_strFont))
    OnFaceChanged();
  SelectByText(m_pStyles, style.m_strStyle);
  SelectByText(m_pSizes, style.m_strSize);
  SelectByText(m_pColour, style.m_strColor);
  SelectByText(m_pScript, style.m_strScript);
  m_pStrikeOut->setChecked(style.m_bStrikeOut != 0);
  m_pUnderline->setChecked(style.m_bUnderline != 0);
  UpdateSample();
}

CFontDlgResult CFontDlg::ReadControls() const {
  // Starts from the last stored font, so a style or size that cannot be read keeps its earlier
  // value.
  CFontDlgResult result = m_result;
  const std::string face = CurrentText(m_pFaces);
  result.m_strFace = face.empty() ? FromQ(m_pFaceEdit->text()) : face;
  bool italic = false;
  int weight = 400;
  if (ParseFontStyle(CurrentText(m_pStyles), weight, italic)) {
    result.m_nWeight = weight;
    result.m_bItalic = italic;
  }
  bool ok = false;
  const int points = ToQ(CurrentText(m_pSizes)).toInt(&ok);
  if (ok && points > 0) {
    // The tenths and the height are set together so that they describe the same size.
    result.m_nPointSize10 = points * 10;
    result.m_nHeight = FontHeightOfPoints(points);
  }
  result.m_crColor = m_pColour->currentData().toUInt();
  return result;
}

void CFontDlg::UpdateSample() {
  const CFontDlgResult shown = ReadControls();
  std::string family;
  // The stored height is negative, so it is negated to pass a positive one. MovieFont also reports
  // the family it uses, which the label below shows.
  m_pSample->setFont(
      MovieFont(shown.m_strFace, -shown.m_nHeight, shown.m_nWeight == 700, shown.m_bItalic, &family));
  SetTextColour(m_pSample, shown.m_crColor);
  m_pMovieFace->setText(QStringLiteral("The movie uses %1").arg(ToQ(family)));
}

void CFontDlg::FillSaved() {
  m_pSaved->clear();
  if (m_pDoc == nullptr)
    return;
  // A null entry still gets an empty row, which keeps the combo index equal to the index in
  // m_fontStyles; choosing and deleting rely on that.
  for (const auto& style : m_pDoc->GetData().m_fontStyles)
    m_pSaved->addItem(style ? ToQ(style->m_strName) : QString());
  // A combo selects its first item when it is filled; clearing that shows that no configuration
  // has been chosen yet.
  m_pSaved->setCurrentIndex(-1);
}

void CFontDlg::OnSavedChosen(int index) {
  if (m_pDoc == nullptr)
    return;
  const auto& styles = m_pDoc->GetData().m_fontStyles;
  if (index < 0 || index >= static_cast<int>(styles.size()) || !styles[static_cast<std::size_t>(index)])
    return;
  ApplyStyle(*styles[static_cast<std::size_t>(index)]);
}

void CFontDlg::OnSaveFont() {
  if (m_pDoc == nullptr)
    return;
  // The style is taken and checked before a name is asked for, so a refused configuration does not
  // cost the user the typing.
  const CFontStyle style = CurrentStyle();
  CDlgMessage message;
  if (!CheckNewFontStyle(m_pDoc->GetData(), style, message)) {
    ShowDlgMessage(m_dialogs, message);
    return;
  }
  CFontNameDlg name(this, m_pDoc->GetData(), m_dialogs);
  if (name.exec() != QDialog::Accepted)
    return;
  m_pDoc->Execute(AddFontStyleEdit(m_pDoc->GetData(), style, name.Name()), "Save Font");
  FillSaved();
}

void CFontDlg::OnDeleteFont() {
  if (m_pDoc == nullptr)
    return;
  // The index is -1 when nothing is chosen. It goes through DeleteFontStyleQuestion first, which
  // either supplies the question to ask or a message that ends the deletion.
  const int index = m_pSaved->currentIndex();
  CDlgMessage message;
  if (!DeleteFontStyleQuestion(m_pDoc->GetData(), index, message)) {
    ShowDlgMessage(m_dialogs, message);
    return;
  }
  if (!m_dialogs.AskOkCancel(message.m_strCaption, message.m_strText))
    return;
  m_pDoc->Execute(RemoveFontStyleEdit(m_pDoc->GetData(), index), "Delete Font");
  FillSaved();
}

void CFontDlg::accept() {
  m_result = ReadControls();
  QDialog::accept();
}
