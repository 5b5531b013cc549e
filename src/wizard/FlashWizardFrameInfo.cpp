/*
 * Carries values between the page's controls and the scene rules in CSceneStep and CSceneObjects.
 * A typical page or sound command copies the controls into the step's fields with ReadControls,
 * lets the step act, then shows the result with WriteControls and, where needed, FillPageBox and
 * ShowRows. While it acts, m_nBusy is above zero and OnProjectChanged ignores the document's
 * notices, so a handler must refresh what it changed itself. Changes from elsewhere arrive through
 * ShowProject. m_bWriting marks the page's own writes to the controls, and m_bDurationTyped
 * remembers a duration edited but not yet checked.
 */
#include "wizard/FlashWizardFrameInfo.h"

#include "audio/AudioController.h"
#include "audio/AudioControllerState.h"
#include "model/SDAData.h"
#include "model/WizardDoc.h"
#include "objectdlg/CopyPageDlg.h"
#include "objectdlg/DialogParts.h"
#include "objectdlg/PageImageDlg.h"
#include "objectdlg/PageTextDlg.h"
#include "objectdlg/PictureConversion.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "qtcommon/ControlSearch.h"
#include "scenes/SceneObjectList.h"
#include "scenes/SceneObjects.h"
#include "scenes/SceneStep.h"
#include "wizard/DecimalSpinCtrl.h"
#include "wizard/WizardPreview.h"
#include "wizard/WizardView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The length is passed along because a string_view need not end in a null character.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* Button(const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  // The name for screen readers is the label without its "&" marks.
  button->setAccessibleName(WithoutMnemonics(button->text()));
  return button;
}

// The page's own change: the project is not shown again while it runs.
class CBusy {
public:
  // A count rather than a flag, so nested changes work: the inner one ending does not let notices
  // through while the outer one still runs.
  explicit CBusy(int& busy) : m_busy(busy) { ++m_busy; }
  // A copy would lower the count a second time.
  CBusy(const CBusy&) = delete;
  CBusy& operator=(const CBusy&) = delete;
  ~CBusy() { --m_busy; }

private:
  int& m_busy;
};

// The scale comes in separately because the placement values shared by both dialogs are used here
// without one: pictures pass their own, texts pass 1.
CObjectLayout LayoutOf(const CPlacementValues& placement, float scaleX, float scaleY) {
  CObjectLayout layout;
  layout.m_nHAlign = placement.m_nHAlign;
  layout.m_nVAlign = placement.m_nVAlign;
  layout.m_nX = placement.m_nX;
  layout.m_nY = placement.m_nY;
  layout.m_fScaleX = scaleX;
  layout.m_fScaleY = scaleY;
  layout.m_nEffects = placement.m_nEffects;
  return layout;
}

// The way back from LayoutOf, without the scale; OnModify sets a picture's scale itself.
void SetPlacement(CPlacementValues& placement, const CObjectLayout& layout) {
  placement.m_nHAlign = layout.m_nHAlign;
  placement.m_nVAlign = layout.m_nVAlign;
  placement.m_nX = layout.m_nX;
  placement.m_nY = layout.m_nY;
  placement.m_nEffects = layout.m_nEffects;
}

CPageTextValues TextValuesOf(const CTextChoice& choice) {
  CPageTextValues values;
  SetPlacement(values, choice.m_layout);
  values.m_strText = choice.m_strText;
  values.m_strFont = choice.m_strFont;
  values.m_nPointSize = choice.m_nPointSize;
  values.m_nFontHeight = choice.m_nFontHeight;
  values.m_nStyle = choice.m_nStyle;
  values.m_crColor = choice.m_crColor;
  return values;
}

CTextChoice TextChoiceOf(const CPageTextValues& values) {
  CTextChoice choice;
  choice.m_layout = LayoutOf(values, 1.0f, 1.0f);
  choice.m_strText = values.m_strText;
  choice.m_strFont = values.m_strFont;
  choice.m_nPointSize = values.m_nPointSize;
  choice.m_nFontHeight = values.m_nFontHeight;
  choice.m_nStyle = values.m_nStyle;
  choice.m_crColor = values.m_crColor;
  return choice;
}

// Takes the converted file and the adjusted size from the dialog, not the path that was picked.
// The file must exist until the picture has been added or changed.
CPictureChoice PictureChoiceOf(const CPageImageValues& values) {
  CPictureChoice choice;
  choice.m_strFile = values.m_strConvertedFile;
  choice.m_nWidth = values.m_nAdjustedWidth;
  choice.m_nHeight = values.m_nAdjustedHeight;
  choice.m_layout = LayoutOf(values, values.m_fScaleX, values.m_fScaleY);
  return choice;
}

// Another page is shown: a preview of the page left stops.
void StopPagePreview(const CWizardView& view) {
  if (IProjectPreviewer* previewer = view.Previewer())
    previewer->StopPreview();
}

} // namespace

CFlashWizardFrameInfo::CFlashWizardFrameInfo(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kScenes, parent),
      m_pStep(std::make_unique<CSceneStep>(view.Document(), view.Document().Dialogs())),
      m_pObjectRules(
          std::make_unique<CSceneObjects>(view.Document(), view.Document().Dialogs(), view.Clipboard())) {
  // Lets pictures be dropped beside the object list too; see dropEvent.
  setAcceptDrops(true);

  // The page box and the page commands.
  auto* pages = new QHBoxLayout;
  m_pPageBox = new QComboBox(this);
  m_pPageCount = new QLineEdit(this);
  m_pPageCount->setReadOnly(true);
  m_pPageCount->setMaximumWidth(60);
  QLabel* pageLabel = FieldLabel(QStringLiteral("&Page"), m_pPageBox, this);
  QLabel* ofLabel = FieldLabel(QStringLiteral("of"), m_pPageCount, this);
  QPushButton* previous = Button("P&revious Page", this);
  QPushButton* next = Button("Next Pag&e", this);
  QPushButton* insert = Button("Insert &Page", this);
  QPushButton* remove = Button("Delete Pa&ge", this);
  QPushButton* copy = Button("&Copy Page", this);
  QPushButton* previewPage = Button("Preview Page", this);
  QPushButton* previewAlbum = Button("Preview Album", this);
  for (QWidget* widget : std::initializer_list<QWidget*>{pageLabel, m_pPageBox, ofLabel, m_pPageCount,
                                                         previous, next, insert, remove, copy})
    pages->addWidget(widget);
  pages->addStretch(1);
  // These are hidden as a group when the album is not multi-page. Preview Page belongs to them
  // although it sits in a lower row; Preview Album is left out and stays visible.
  m_pageControls = {pageLabel, m_pPageBox, ofLabel, m_pPageCount, previous,
                    next,      insert,     remove,  copy,         previewPage};
  Body()->addLayout(pages);

  // Sound and duration.
  auto* grid = new QGridLayout;
  m_pAudio = new QLineEdit(this);
  m_pOptions = Button("&Options", this);
  m_pSoundMenu = new QMenu(m_pOptions);
  QAction* browse = m_pSoundMenu->addAction(QStringLiteral("&Browse..."));
  QAction* templates = m_pSoundMenu->addAction(QStringLiteral("Browse &Templates"));
  QAction* previewTemplates = m_pSoundMenu->addAction(QStringLiteral("&Preview Templates"));
  QAction* record = m_pSoundMenu->addAction(QStringLiteral("&Record"));
  QAction* deleteSound = m_pSoundMenu->addAction(QStringLiteral("&Delete"));
  grid->addWidget(FieldLabel(QStringLiteral("Audio"), m_pAudio, this), 0, 0);
  grid->addWidget(m_pAudio, 0, 1, 1, 3);
  grid->addWidget(m_pOptions, 0, 4);
  m_pDuration = new CDecimalSpinCtrl(this);
  m_pDuration->SetDecimals(2);
  // With 2 decimals and no trimming, a duration of 5 reads "5.00".
  m_pDuration->SetTrim(false);
  const int maximum = view.Document().GetSettings().GetMaxFrameDuration();
  // A maximum of 0 or less in the settings falls back to the shortest duration, so the range never
  // turns upside down.
  m_pDuration->SetRange(kMinPageDuration, maximum > 0 ? maximum : kMinPageDuration, 0.01);
  m_pDuration->SetValue(5.0);
  // The spin's own edit box is not public in Qt, so it is looked up as a child; its typing signal
  // is needed below.
  m_pDurationEdit = m_pDuration->findChild<QLineEdit*>();
  if (m_pDurationEdit != nullptr)
    m_pDurationEdit->setAccessibleName(QStringLiteral("Duration"));
  m_pMatch = new QCheckBox(QStringLiteral("Match Duration to Audio"), this);
  m_pMatch->setAccessibleName(m_pMatch->text());
  QPushButton* setAll = Button("Set All Durations", this);
  grid->addWidget(FieldLabel(QStringLiteral("Duration"), m_pDuration, this), 1, 0);
  grid->addWidget(m_pDuration, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Secs"), this), 1, 2);
  grid->addWidget(m_pMatch, 1, 3);
  grid->addWidget(setAll, 1, 4);
  auto* previews = new QHBoxLayout;
  previews->addWidget(previewPage);
  previews->addWidget(previewAlbum);
  previews->addStretch(1);
  grid->addLayout(previews, 2, 0, 1, 5);
  Body()->addLayout(grid);

  // The objects of the page.
  auto* objects = new QHBoxLayout;
  m_pObjects = new CSceneObjectList(this);
  objects->addWidget(m_pObjects, 1);
  auto* objectButtons = new QVBoxLayout;
  QPushButton* addPictures = Button("Add Pictures", this);
  QPushButton* addText = Button("Add Te&xt", this);
  QPushButton* modify = Button("Modi&fy", this);
  QPushButton* deleteObject = Button("Dele&te", this);
  QPushButton* moveUp = Button("Move Up", this);
  QPushButton* moveDown = Button("Move Dn", this);
  for (QPushButton* button : {addPictures, addText, modify, deleteObject, moveUp, moveDown})
    objectButtons->addWidget(button);
  objectButtons->addStretch(1);
  objects->addLayout(objectButtons);
  Body()->addLayout(objects, 1);

  // activated comes from a choice by the person, not from setCurrentIndex, so filling the box does
  // not count as turning the page.
  connect(m_pPageBox, &QComboBox::activated, this, &CFlashWizardFrameInfo::OnPageChosen);
  connect(previous, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnPreviousPage);
  connect(next, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnNextPage);
  connect(insert, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnInsertPage);
  connect(remove, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnDeletePage);
  connect(copy, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnCopyPage);
  connect(previewPage, &QPushButton::clicked, this, [this] { OnPreview(false); });
  connect(previewAlbum, &QPushButton::clicked, this, [this] { OnPreview(true); });
  connect(m_pOptions, &QPushButton::clicked, this,
          [this] { m_pSoundMenu->exec(m_pOptions->mapToGlobal(QPoint(0, m_pOptions->height()))); });
  connect(browse, &QAction::triggered, this, [this] { OnBrowseSound(false); });
  connect(templates, &QAction::triggered, this, [this] { OnBrowseSound(true); });
  connect(previewTemplates, &QAction::triggered, this, [this] { OnRecordSound(true); });
  connect(record, &QAction::triggered, this, [this] { OnRecordSound(false); });
  connect(deleteSound, &QAction::triggered, this, &CFlashWizardFrameInfo::OnDeleteSound);
  // textEdited is sent for typing and not for setText, so showing a sound does not look like an
  // edit.
  connect(m_pAudio, &QLineEdit::textEdited, this, [this] {
    if (!m_bWriting)
      m_pStep->OnAudioEdited();
  });
  if (m_pDurationEdit != nullptr)
    connect(m_pDurationEdit, &QLineEdit::textEdited, this, [this] {
      if (!m_bWriting) {
        m_pStep->OnDurationEdited();
        m_bDurationTyped = true;
      }
    });
  // An arrow step writes the box with setText, which sends no textEdited, so steps need this
  // second connection to count as edits.
  connect(m_pDuration, &CDecimalSpinCtrl::ValueChanged, this, [this] {
    if (!m_bWriting) {
      m_pStep->OnDurationEdited();
      m_bDurationTyped = true;
    }
  });
  connect(m_pDuration, &QAbstractSpinBox::editingFinished, this, &CFlashWizardFrameInfo::OnDurationLeft);
  // clicked, unlike toggled, stays silent when WriteControls sets the box.
  connect(m_pMatch, &QCheckBox::clicked, this, &CFlashWizardFrameInfo::OnMatchDuration);
  connect(setAll, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnSetAllDurations);
  connect(addPictures, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnAddPictures);
  connect(addText, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnAddText);
  connect(modify, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnModify);
  connect(deleteObject, &QPushButton::clicked, this, &CFlashWizardFrameInfo::OnDeleteObject);
  connect(moveUp, &QPushButton::clicked, this, [this] { OnMoveObject(true); });
  connect(moveDown, &QPushButton::clicked, this, [this] { OnMoveObject(false); });
  connect(m_pObjects, &CSceneObjectList::ModifyRequested, this, &CFlashWizardFrameInfo::OnModify);
  connect(m_pObjects, &CSceneObjectList::DeleteRequested, this, &CFlashWizardFrameInfo::OnDeleteObject);
  connect(m_pObjects, &CSceneObjectList::MoveRequested, this, &CFlashWizardFrameInfo::OnMoveObject);
  connect(m_pObjects, &CSceneObjectList::CutRequested, this, &CFlashWizardFrameInfo::OnCut);
  connect(m_pObjects, &CSceneObjectList::CopyRequested, this, &CFlashWizardFrameInfo::OnCopy);
  connect(m_pObjects, &CSceneObjectList::PasteRequested, this, &CFlashWizardFrameInfo::OnPaste);
  connect(m_pObjects, &CSceneObjectList::PicturesDropped, this, &CFlashWizardFrameInfo::OnPicturesDropped);

  // Comes last: a notice, like ShowProject itself, uses the controls and fields built above.
  view.Document().AddObserver(this);
  ShowProject();
}

CFlashWizardFrameInfo::~CFlashWizardFrameInfo() {
  // The document may outlive the page and must not call it afterwards.
  Document().RemoveObserver(this);
}

IUserDialogs& CFlashWizardFrameInfo::Dialogs() const {
  return View().Document().Dialogs();
}

// Reads what the controls show now, valid or not; the step does the checking. The duration goes
// over as text, so a bad entry reaches the check as typed.
void CFlashWizardFrameInfo::ReadControls() {
  CSceneFields& fields = m_pStep->Fields();
  fields.m_nSelectedPage = m_pPageBox->currentIndex();
  fields.m_strAudio = m_pAudio->text().toStdString();
  fields.m_strDuration = m_pDuration->text().toStdString();
  fields.m_bMatch = m_pMatch->isChecked();
}

void CFlashWizardFrameInfo::WriteControls() {
  m_bWriting = true;
  const CSceneFields& fields = m_pStep->Fields();
  // Skips a page the box does not list yet: after the number of pages changes, FillPageBox has to
  // run first.
  if (m_pPageBox->currentIndex() != fields.m_nSelectedPage && fields.m_nSelectedPage < m_pPageBox->count())
    m_pPageBox->setCurrentIndex(fields.m_nSelectedPage);
  m_pAudio->setText(Q(fields.m_strAudio));
  double seconds = 0;
  // Text that is no duration leaves the box as it is, with what was typed.
  if (ReadDurationText(fields.m_strDuration, seconds))
    m_pDuration->SetValue(seconds);
  m_pMatch->setChecked(fields.m_bMatch);
  m_pDuration->setEnabled(fields.m_bDurationEnabled);
  m_bWriting = false;
  // The box now shows the step's own value, so leaving it must not start the check for typed
  // durations.
  m_bDurationTyped = false;
}

void CFlashWizardFrameInfo::FillPageBox() {
  const bool multi = m_pStep->IsMultiPage();
  // Remembered so that OnProjectChanged can tell a change of page mode from other album-wide
  // changes.
  m_bShownMultiPage = multi;
  const int count = m_pStep->PageCount();
  m_bWriting = true;
  // Read before the box is emptied. A page that no longer exists falls back to the first: index 4
  // in an album of 3 pages becomes 0.
  int selected = m_pStep->Fields().m_nSelectedPage;
  if (selected < 0 || selected >= count)
    selected = 0;
  m_pPageBox->clear();
  // The items read from 1 while the index counts from 0, so item "3" is page index 2.
  for (int page = 1; page <= count; ++page)
    m_pPageBox->addItem(QString::number(page));
  m_pPageBox->setCurrentIndex(selected);
  m_pPageCount->setText(QString::number(count));
  // The corrected index goes back to the step, so box and fields agree.
  m_pStep->Fields().m_nSelectedPage = selected;
  m_bWriting = false;
  for (QWidget* widget : m_pageControls)
    widget->setVisible(multi);
}

void CFlashWizardFrameInfo::ShowRows() {
  // Rows follow the page the step displays, not the page box, which can already be ahead of it
  // during a choice.
  m_pObjects->SetRows(ObjectRows(View().Document().GetData(), m_pStep->DisplayedPage()));
  m_pObjects->SetPasteEnabled(!View().Clipboard().IsEmpty());
}

void CFlashWizardFrameInfo::ShowProject() {
  // Another album (new or opened) starts at its first page.
  const CSDAData* shown = &View().Document().GetData();
  // The address of the album data tells one album from another, so edits within the same album
  // keep the page shown.
  if (shown != m_pShownData) {
    m_pShownData = shown;
    m_pStep->Forget();
  }
  // Order matters: the selected page is brought into range first, then the step reloads, and
  // WriteControls shows what it loaded.
  FillPageBox();
  m_pStep->Reload();
  WriteControls();
  ShowRows();
}

void CFlashWizardFrameInfo::FocusRefused() {
  // The step names the field it refused. Its text is selected so that typing replaces it; with no
  // field named the focus stays where it is.
  switch (m_pStep->Focus()) {
  case ESceneFocus::kDuration:
    m_pDuration->selectAll();
    m_pDuration->setFocus();
    break;
  case ESceneFocus::kAudio:
    m_pAudio->selectAll();
    m_pAudio->setFocus();
    break;
  case ESceneFocus::kNone:
    break;
  }
}

void CFlashWizardFrameInfo::OnProjectChanged(const CProjectChange& change) {
  // The handler at work refreshes the page itself when it is done. Reloading in the middle would
  // overwrite the fields it is still using.
  if (m_nBusy != 0)
    return;
  // Album-wide settings (loop, control panel, links) leave what is being typed here alone;
  // only a change of the album's page mode shows the step again.
  const bool pages = change.Has(CProjectChange::kPages) || change.Has(CProjectChange::kPage) ||
                     change.Has(CProjectChange::kObjects) || change.Has(CProjectChange::kResources);
  if (pages || m_pStep->IsMultiPage() != m_bShownMultiPage)
    ShowProject();
}

void CFlashWizardFrameInfo::OnSetActive() {
  CFlashWizardPage::OnSetActive();
  // The longest duration may have changed in the preferences meanwhile.
  const int maximum = View().Document().GetSettings().GetMaxFrameDuration();
  // SetRange rewrites the duration's text, which is no edit by the person.
  m_bWriting = true;
  m_pDuration->SetRange(kMinPageDuration, maximum > 0 ? maximum : kMinPageDuration, 0.01);
  m_bWriting = false;
  // Nothing is pending when the step is entered: it shows the project as it is.
  ShowProject();
}

int CFlashWizardFrameInfo::UpdateProject() {
  const CBusy busy(m_nBusy);
  ReadControls();
  const int result = m_pStep->UpdateProject();
  // -1 means that a value was refused; the result is passed on so that the caller can stop too.
  if (result == -1)
    FocusRefused();
  return result;
}

bool CFlashWizardFrameInfo::OnWizardBack() {
  ReadControls();
  // The preview closes only when the step really lets go, so a refused value leaves it running.
  if (m_pStep->LeaveBackwards()) {
    ClosePreview();
    return true;
  }
  FocusRefused();
  return false;
}

bool CFlashWizardFrameInfo::OnWizardNext() {
  bool leaves = false;
  {
    // The block ends the busy state before the focus moves or the preview closes.
    const CBusy busy(m_nBusy);
    ReadControls();
    leaves = m_pStep->LeaveForwards();
  }
  if (!leaves) {
    FocusRefused();
    return false;
  }
  ClosePreview();
  return true;
}

bool CFlashWizardFrameInfo::OnQueryCancel() {
  // Closed before the question is asked, whatever the answer turns out to be.
  ClosePreview();
  return CFlashWizardPage::OnQueryCancel();
}

void CFlashWizardFrameInfo::OnPageChosen(int index) {
  const int shown = m_pStep->DisplayedPage();
  {
    const CBusy busy(m_nBusy);
    ReadControls();
    // The box already shows the page chosen, but the other controls still hold the page being
    // left. Going from index 2 to 4, ReadControls stores 4; it is set back to 2 so that the typed
    // values stay with page 2, and SelectPage(4) then makes the move.
    m_pStep->Fields().m_nSelectedPage = m_pStep->DisplayedPage();
    if (!m_pStep->SelectPage(index))
      FocusRefused();
  }
  // Compared rather than assumed, since a refused value or the same page chosen again leaves the
  // page where it was.
  if (m_pStep->DisplayedPage() != shown)
    StopPagePreview(View());
  // Runs after a refusal too, so that the page box goes back to the page in the step's fields.
  WriteControls();
  ShowRows();
}

void CFlashWizardFrameInfo::OnPreviousPage() {
  const int shown = m_pStep->DisplayedPage();
  {
    const CBusy busy(m_nBusy);
    // Unlike a choice in the box, the button leaves the box on the page being left, so the fields
    // are right as read.
    ReadControls();
    if (!m_pStep->PreviousPage())
      FocusRefused();
  }
  if (m_pStep->DisplayedPage() != shown)
    StopPagePreview(View());
  WriteControls();
  ShowRows();
}

void CFlashWizardFrameInfo::OnNextPage() {
  const int shown = m_pStep->DisplayedPage();
  {
    const CBusy busy(m_nBusy);
    ReadControls();
    // The step decides what happens at the last page; the handler just compares the page before
    // and after.
    if (!m_pStep->NextPage())
      FocusRefused();
  }
  if (m_pStep->DisplayedPage() != shown)
    StopPagePreview(View());
  WriteControls();
  ShowRows();
}

void CFlashWizardFrameInfo::OnInsertPage() {
  {
    const CBusy busy(m_nBusy);
    ReadControls();
    // When nothing was inserted the controls are left alone, with whatever was typed.
    if (!m_pStep->InsertPage())
      return;
  }
  StopPagePreview(View());
  // The number of pages has changed, so the box is rebuilt before WriteControls selects a page in
  // it.
  FillPageBox();
  WriteControls();
  ShowRows();
}

void CFlashWizardFrameInfo::OnDeletePage() {
  {
    const CBusy busy(m_nBusy);
    ReadControls();
    // Returns without touching the display when no page was deleted.
    if (!m_pStep->DeletePage())
      return;
  }
  StopPagePreview(View());
  FillPageBox();
  WriteControls();
  ShowRows();
}

void CFlashWizardFrameInfo::OnCopyPage() {
  {
    const CBusy busy(m_nBusy);
    ReadControls();
    // The typed values are settled before the dialog opens; a refused one keeps it from opening.
    if (!m_pStep->PrepareCopyPage()) {
      FocusRefused();
      return;
    }
  }
  WriteControls();
  ShowRows();
  CCopyPageValues values;
  // The range is given in page numbers from 1, while m_nFromIndex is an index from 0.
  values.m_nFirst = 1;
  values.m_nLast = m_pStep->PageCount();
  values.m_nFromIndex = m_pStep->DisplayedPage();
  CCopyPageDlg dialog(this, Dialogs());
  dialog.SetValues(values);
  // Both the dialog's result and its own confirmation are needed before anything is copied.
  if (dialog.exec() != QDialog::Accepted || dialog.Values().m_bConfirmed != 1)
    return;
  values = dialog.Values();
  bool number = false;
  // The source page comes back as text. If it is no number the displayed page is taken: index 2 is
  // page number 3.
  const int from = QString::fromStdString(values.m_strFrom).trimmed().toInt(&number);
  {
    // A second busy scope, so that the count is not held while the dialog is open.
    const CBusy busy(m_nBusy);
    if (!m_pStep->CopyPage(number ? from : m_pStep->DisplayedPage() + 1, values.m_nTo,
                           values.m_bCopyEffects != 0, values.m_bContinue != 0))
      return;
  }
  FillPageBox();
  WriteControls();
  ShowRows();
}

void CFlashWizardFrameInfo::OnPreview(bool album) {
  {
    const CBusy busy(m_nBusy);
    ReadControls();
    // What was typed goes through the step first, so a refused value stops the preview. This
    // happens even when there is no previewer.
    if (m_pStep->ExchangePage(true) == -1) {
      FocusRefused();
      return;
    }
  }
  IProjectPreviewer* previewer = View().Previewer();
  if (previewer == nullptr)
    return;
  const int page = m_pStep->DisplayedPage();
  // -1 for both ends asks for the whole album; otherwise first and last are the same page index.
  if (album)
    previewer->PreviewProject(this, -1, -1);
  else
    previewer->PreviewProject(this, page, page);
}

void CFlashWizardFrameInfo::OnBrowseSound(bool templates) {
  // The path goes in as the folder to start from and comes back as the file chosen.
  std::string path = templates ? m_pStep->SampleSoundFolder() : m_pStep->SoundBrowseFolder();
  const std::string title = templates ? std::string(ResourceString(kTextSelectSampleAudio)) : std::string();
  if (!Dialogs().ChooseOpenFile(title, FileDialogFilter(ResourceString(kTextAudioFilter)), path))
    return;
  {
    const CBusy busy(m_nBusy);
    ReadControls();
    m_pStep->ChooseSound(path);
  }
  WriteControls();
}

void CFlashWizardFrameInfo::OnRecordSound(bool templates) {
  ReadControls();
  // The old sound leaves both the field and the box before the recorder opens, and they stay empty
  // if it is closed without a result. Clearing the box sends no textEdited, so the step is not
  // told of an edit.
  m_pStep->Fields().m_strAudio.clear();
  m_pAudio->clear();
  const CWizardDoc& document = View().Document();
  const std::string temp = QDir::tempPath().toStdString();
  const std::string browseFolder = templates ? m_pStep->SampleSoundFolder() : std::string();
  const std::string browseTitle =
      templates ? std::string(ResourceString(kTextSampleAudioTitle)) : std::string();
  std::string path;
  // The folder for temporary files is given to the recorder and again to the step, which receives
  // the finished recording together with it.
  if (!RunAudioController(this, Dialogs(), document.GetSettings(), temp, m_pStep->RecordingName(),
                          browseFolder, browseTitle, path))
    return;
  {
    const CBusy busy(m_nBusy);
    m_pStep->TakeRecordedSound(path, temp);
  }
  WriteControls();
}

void CFlashWizardFrameInfo::OnDeleteSound() {
  {
    const CBusy busy(m_nBusy);
    // The box is overwritten afterwards, so the other controls' typed values have to reach the
    // fields first.
    ReadControls();
    m_pStep->DeleteSound();
  }
  WriteControls();
}

void CFlashWizardFrameInfo::OnMatchDuration(bool checked) {
  {
    const CBusy busy(m_nBusy);
    ReadControls();
    // The click has already switched the box, so ReadControls has stored the new state; the step
    // still gets it as a command to act on.
    m_pStep->SetMatchDuration(checked);
  }
  WriteControls();
}

void CFlashWizardFrameInfo::OnSetAllDurations() {
  // Held to the end, since nothing is shown again here: the controls already hold the duration
  // given to all pages.
  const CBusy busy(m_nBusy);
  ReadControls();
  if (!m_pStep->SetAllDurations())
    FocusRefused();
}

void CFlashWizardFrameInfo::OnDurationLeft() {
  // The box also reports the end of editing when nothing was typed, and that needs no check.
  if (!m_bDurationTyped || m_bWriting)
    return;
  // Cleared before the check, so that a focus change during it does not start the check again.
  m_bDurationTyped = false;
  const CBusy busy(m_nBusy);
  ReadControls();
  if (!m_pStep->OnDurationLeft())
    FocusRefused();
}

void CFlashWizardFrameInfo::OnAddPictures() {
  CWizardDoc& document = View().Document();
  CPageImageDlg dialog(this, document.GetData(), document.GetSettings(), Dialogs());
  dialog.SetValues(CPageImageValues{});
  if (dialog.exec() != QDialog::Accepted)
    return;
  const CPageImageValues values = dialog.Values();
  // Accepted without a converted picture, there is nothing to add.
  if (values.m_strConvertedFile.empty())
    return;
  {
    const CBusy busy(m_nBusy);
    m_pObjectRules->AddPicture(m_pStep->DisplayedPage(), PictureChoiceOf(values));
  }
  // Removed after AddPicture has run, because the choice names the picture by this file.
  RemoveConvertedPicture(values.m_strConvertedFile);
  ShowRows();
}

void CFlashWizardFrameInfo::OnAddText() {
  CPageTextDlg dialog(this, View().Document(), Dialogs());
  // The dialog opens with the defaults for a new text, turned into its own kind of values.
  dialog.SetValues(TextValuesOf(NewTextChoice()));
  if (dialog.exec() != QDialog::Accepted)
    return;
  {
    const CBusy busy(m_nBusy);
    m_pObjectRules->AddText(m_pStep->DisplayedPage(), TextChoiceOf(dialog.Values()));
  }
  ShowRows();
}

void CFlashWizardFrameInfo::OnModify() {
  const std::vector<int> selected = m_pObjects->SelectedRows();
  // Reading the first selected row below relies on this check having turned away an empty
  // selection.
  if (!m_pObjectRules->CheckModifySelection(selected))
    return;
  CWizardDoc& document = View().Document();
  const int page = m_pStep->DisplayedPage();
  const int row = selected.front();
  const CSDAFrame* frame = document.GetData().GetPage(page);
  const CSDAObject* object = frame != nullptr ? frame->GetObject(row) : nullptr;
  // The row is looked up again in the album, and a page or object that is not there ends the
  // command.
  if (object == nullptr)
    return;
  if (object->m_nKind == CSDAObject::kText) {
    CPageTextDlg dialog(this, document, Dialogs());
    // The leading "::" picks the function that takes an object of the album, not the one above
    // that takes dialog values.
    dialog.SetValues(TextValuesOf(::TextChoiceOf(static_cast<const CSDATextObject&>(*object))));
    if (dialog.exec() != QDialog::Accepted)
      return;
    const CBusy busy(m_nBusy);
    m_pObjectRules->ModifyText(page, row, TextChoiceOf(dialog.Values()));
  } else {
    const auto& picture = static_cast<const CSDABitmapObject&>(*object);
    CPageImageValues values;
    SetPlacement(values, ::LayoutOf(picture));
    values.m_strPath = picture.m_strFileName;
    values.m_fScaleX = picture.m_fScaleX;
    values.m_fScaleY = picture.m_fScaleY;
    // Points into the album's own data, so the album must not be changed while the dialog is open.
    values.m_pObject = &picture;
    CPageImageDlg dialog(this, document.GetData(), document.GetSettings(), Dialogs());
    dialog.SetValues(values);
    if (dialog.exec() != QDialog::Accepted)
      return;
    values = dialog.Values();
    {
      const CBusy busy(m_nBusy);
      m_pObjectRules->ModifyPicture(page, row, PictureChoiceOf(values));
    }
    // An empty name means that no converted file came from the dialog, so there is none to remove.
    if (!values.m_strConvertedFile.empty())
      RemoveConvertedPicture(values.m_strConvertedFile);
  }
  ShowRows();
  // Filling the list again can lose the selection, so the changed row is selected once more.
  m_pObjects->SelectRow(row);
}

void CFlashWizardFrameInfo::OnDeleteObject() {
  {
    const CBusy busy(m_nBusy);
    // The rows are read from the list before it is refreshed, while they still match the page's
    // objects.
    if (!m_pObjectRules->Delete(m_pStep->DisplayedPage(), m_pObjects->SelectedRows()))
      return;
  }
  ShowRows();
}

void CFlashWizardFrameInfo::OnMoveObject(bool up) {
  int row = -1;
  {
    const CBusy busy(m_nBusy);
    const int page = m_pStep->DisplayedPage();
    row = up ? m_pObjectRules->MoveUp(page, m_pObjects->SelectedRows())
             : m_pObjectRules->MoveDown(page, m_pObjects->SelectedRows());
  }
  // -1 means that nothing moved; otherwise the row is where the object is now.
  if (row == -1)
    return;
  ShowRows();
  m_pObjects->SelectRow(row);
  // The focus returns to the list, so that the keys go on working on the same object after a click
  // on a button.
  m_pObjects->setFocus();
}

void CFlashWizardFrameInfo::OnCut() {
  {
    const CBusy busy(m_nBusy);
    // A cut that did nothing leaves list and selection alone; otherwise ShowRows also brings the
    // Paste state up to date.
    if (!m_pObjectRules->Cut(m_pStep->DisplayedPage(), m_pObjects->SelectedRows()))
      return;
  }
  ShowRows();
}

void CFlashWizardFrameInfo::OnCopy() {
  m_pObjectRules->Copy(m_pStep->DisplayedPage(), m_pObjects->SelectedRows());
  // The page's objects stay the same, so the list is not filled again and the selection survives.
  m_pObjects->SetPasteEnabled(!View().Clipboard().IsEmpty());
}

void CFlashWizardFrameInfo::OnPaste() {
  {
    const CBusy busy(m_nBusy);
    // Objects go to the page displayed now, which may be another one than they were copied from.
    if (!m_pObjectRules->Paste(m_pStep->DisplayedPage()))
      return;
  }
  ShowRows();
}

void CFlashWizardFrameInfo::OnPicturesDropped(const std::vector<std::string>& files) {
  // The photos are read on a worker; the page shown at the drop takes them as one command.
  const int page = m_pStep->DisplayedPage();
  // Several drops can be read at once: the first sets the busy cursor, and the one that brings the
  // count back to 0 takes it off.
  if (m_nReading++ == 0)
    m_pObjects->setCursor(Qt::BusyCursor);
  // Runs later, when the person may have turned the page, so the page index is captured by value.
  ReadDroppedPicturesLater(this, files, [this, page](const std::vector<CDroppedPicture>& pictures) {
    if (--m_nReading == 0)
      m_pObjects->unsetCursor();
    {
      const CBusy busy(m_nBusy);
      // If no picture was added, neither the rows nor PicturesAdded follow.
      if (m_pObjectRules->DropPictures(page, pictures) == 0)
        return;
    }
    // If another page is shown by now, its rows are right already; the pictures appear when their
    // page is shown.
    if (page == m_pStep->DisplayedPage())
      ShowRows();
    emit PicturesAdded();
  });
}

void CFlashWizardFrameInfo::dragEnterEvent(QDragEnterEvent* event) {
  // Accepted only when at least one of the files counts as a picture, by the same test that the
  // drop uses.
  if (event->mimeData()->hasUrls() && !CSceneObjectList::PictureFiles(event->mimeData()->urls()).empty())
    event->acceptProposedAction();
}

void CFlashWizardFrameInfo::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = CSceneObjectList::PictureFiles(event->mimeData()->urls());
  if (files.empty())
    return;
  event->acceptProposedAction();
  // Takes the same path as a drop on the list, which arrives through PicturesDropped.
  OnPicturesDropped(files);
}
