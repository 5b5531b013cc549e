/*
 * Shows the album's settings as a form and writes the person's edits back to the document. Many
 * controls store their change as soon as it is made, while Store hands the whole form to
 * StoreSetup when the person goes on, previews, or the project is updated. The flag m_bShowing
 * ties both directions together: it is set while ShowProject fills the controls and while the page
 * changes the document, so that OnProjectChanged does not refill the form in answer to the page's
 * own edits. ShowProject is the way back from the document to the controls, and runs after a
 * successful Store or import.
 */
#include "wizard/SlidewrightWelcome.h"

#include "explorer/AlbumOrganizerDlg.h"
#include "model/ProjectEdits.h"
#include "model/WizardDoc.h"
#include "objectdlg/DialogParts.h"
#include "objectdlg/ImageAdjustDlg.h"
#include "platform/PictureTypes.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "setup/SetupProject.h"
#include "wizard/CanvasSizeSpin.h"
#include "wizard/WizardPreview.h"
#include "wizard/WizardView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace {
constexpr int kMaxNameLength = 250;
constexpr char kSoundFilter[] = "Sounds (*.wav *.WAV *.mp3 *.MP3)";

// The size is passed along because a string_view need not end in a null character.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString& text) {
  return text.toStdString();
}

// Returns the widget it was given, so that creating and naming it fit in one expression.
template <class T> T* Named(T* widget, const char* name) {
  widget->setAccessibleName(QString::fromUtf8(name));
  return widget;
}

// Marks the page's own changes so that the page does not show the project again over what
// the person is typing.
class CEditing {
public:
  // The earlier value is kept and put back, instead of plain false, so that guards can nest: an
  // inner one that finds the flag true leaves it true for the outer one.
  explicit CEditing(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
  ~CEditing() { m_flag = m_old; }
  CEditing(const CEditing&) = delete;
  CEditing& operator=(const CEditing&) = delete;

private:
  bool& m_flag;
  bool m_old;
};
} // namespace

CSlidewrightWelcome::CSlidewrightWelcome(CWizardView& view, QWidget* parent)
    : CFlashWizardPage(view, EWizardStep::kSetup, parent) {
  auto* grid = new QGridLayout;
  Body()->addLayout(grid);

  // The album's name and title.
  m_pAlbumName = new QLineEdit(this);
  m_pAlbumName->setMaxLength(kMaxNameLength);
  m_pAlbumTitle = new QLineEdit(this);
  m_pAlbumTitle->setMaxLength(kMaxNameLength);
  m_pAlbumMenu = Named(new QPushButton(QStringLiteral("&Browse Albums"), this), "Browse Albums");
  grid->addWidget(FieldLabel(QStringLiteral("Album &Name"), m_pAlbumName, this), 0, 0);
  grid->addWidget(m_pAlbumName, 0, 1);
  grid->addWidget(m_pAlbumMenu, 0, 2);
  grid->addWidget(FieldLabel(QStringLiteral("Album &Title"), m_pAlbumTitle, this), 1, 0);
  grid->addWidget(m_pAlbumTitle, 1, 1, 1, 2);

  // The album's size.
  auto* sizeGroup = new QGroupBox(QStringLiteral("Album Size"), this);
  auto* sizeRow = new QHBoxLayout(sizeGroup);
  m_pSize = new QComboBox(sizeGroup);
  // The list's index is used directly as the EAlbumSize value in ShowProject and OnSizeChosen, so
  // the entries must stay in this order and kAlbumSmall must be 0.
  for (int i = kAlbumSmall; i <= kAlbumDefined; ++i)
    m_pSize->addItem(Q(AlbumSizeName(i)));
  m_pSize->setAccessibleName(QStringLiteral("Album Size"));
  m_pWidth = new CCanvasSizeSpin(sizeGroup);
  m_pHeight = new CCanvasSizeSpin(sizeGroup);
  m_pWidth->setMaximumWidth(80);
  m_pHeight->setMaximumWidth(80);
  sizeRow->addWidget(m_pSize);
  sizeRow->addWidget(FieldLabel(QStringLiteral("&Width"), m_pWidth, sizeGroup));
  sizeRow->addWidget(m_pWidth);
  sizeRow->addWidget(FieldLabel(QStringLiteral("&Height"), m_pHeight, sizeGroup));
  sizeRow->addWidget(m_pHeight);
  sizeRow->addStretch(1);
  grid->addWidget(sizeGroup, 2, 0, 1, 3);

  // The background: a colour or a picture, and a sound.
  auto* background = new QGroupBox(QStringLiteral("Background"), this);
  auto* backgroundGrid = new QGridLayout(background);
  m_pColourRadio = Named(new QRadioButton(QStringLiteral("&Color"), background), "Color");
  m_pColourButton = Named(new QPushButton(QStringLiteral("C&olor..."), background), "Choose Color");
  m_pSwatch = Named(new QFrame(background), "Background Color");
  m_pSwatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_pSwatch->setLineWidth(2);
  m_pSwatch->setFixedSize(40, 20);
  // PaintSwatch colours the frame through its palette's Window role, which Qt paints here only
  // because of this setting.
  m_pSwatch->setAutoFillBackground(true);
  m_pImageRadio = Named(new QRadioButton(QStringLiteral("&Image"), background), "Image");
  m_pPicture = Named(new QLineEdit(background), "Background Image");
  m_pBrowsePicture = Named(new QPushButton(QStringLiteral("B&rowse..."), background), "Browse Image");
  m_pSound = new QLineEdit(background);
  m_pBrowseSound = Named(new QPushButton(QStringLiteral("Bro&wse..."), background), "Browse Audio");
  m_pLoopSound =
      Named(new QCheckBox(QStringLiteral("Loop Background Audio"), background), "Loop Background Audio");
  backgroundGrid->addWidget(m_pColourRadio, 0, 0);
  backgroundGrid->addWidget(m_pColourButton, 0, 1);
  backgroundGrid->addWidget(m_pSwatch, 0, 2);
  backgroundGrid->addWidget(m_pImageRadio, 1, 0);
  backgroundGrid->addWidget(m_pPicture, 1, 1);
  backgroundGrid->addWidget(m_pBrowsePicture, 1, 2);
  backgroundGrid->addWidget(FieldLabel(QStringLiteral("&Audio:"), m_pSound, background), 2, 0);
  backgroundGrid->addWidget(m_pSound, 2, 1);
  backgroundGrid->addWidget(m_pBrowseSound, 2, 2);
  backgroundGrid->addWidget(m_pLoopSound, 3, 1);
  grid->addWidget(background, 3, 0, 1, 3);

  // The movie.
  auto* movieRow = new QHBoxLayout;
  m_pLoopMovie = Named(new QCheckBox(QStringLiteral("Loop Movie"), this), "Loop Movie");
  m_pControlPanel = Named(new QCheckBox(QStringLiteral("Add Control Panel"), this), "Add Control Panel");
  m_pPanelStyle = Named(new QComboBox(this), "Control Panel Style");
  // The index is what gets stored as the panel style: 0 for Black, 1 for Blue, 2 for Silver. The
  // limits in ShowProject must follow if an entry is added.
  m_pPanelStyle->addItems({QStringLiteral("Black"), QStringLiteral("Blue"), QStringLiteral("Silver")});
  movieRow->addWidget(m_pLoopMovie);
  movieRow->addWidget(m_pControlPanel);
  movieRow->addWidget(m_pPanelStyle);
  movieRow->addStretch(1);
  grid->addLayout(movieRow, 4, 0, 1, 3);

  // The pictures the album is built from.
  auto* pictures = new QGroupBox(QStringLiteral("Add Pictures"), this);
  auto* picturesRow = new QHBoxLayout(pictures);
  m_pPath = new QLineEdit(pictures);
  // The path is for display only. It is filled from the project, and OnAddPictures starts from it
  // when it is not empty.
  m_pPath->setEnabled(false);
  m_pAddPictures = Named(new QPushButton(QStringLiteral("&Browse..."), pictures), "Add Pictures");
  picturesRow->addWidget(FieldLabel(QStringLiteral("Path"), m_pPath, pictures));
  picturesRow->addWidget(m_pPath, 1);
  picturesRow->addWidget(m_pAddPictures);
  grid->addWidget(pictures, 5, 0, 1, 3);

  CWizardDoc& document = View().Document();
  // The common route for controls that change a plain album setting. It does nothing while the
  // form is being filled, and otherwise raises the guard for the length of the edit, so that the
  // change coming back through OnProjectChanged does not refill the form.
  const auto change = [this, &document](const char* name, std::function<void(CAlbumSettings&)> edit) {
    if (m_bShowing)
      return;
    const CEditing editing(m_bShowing);
    ChangeAlbum(document, name, edit);
  };
  connect(m_pAlbumName, &QLineEdit::editingFinished, this, [this, &document] {
    if (m_bShowing)
      return;
    const CEditing editing(m_bShowing);
    NameAlbum(document, S(m_pAlbumName->text()));
  });
  // The connection keeps its own copy of the change lambda, as the local one ends with the
  // constructor.
  connect(m_pAlbumTitle, &QLineEdit::editingFinished, this, [this, change] {
    const std::string text = S(m_pAlbumTitle->text());
    change("Album Title", [text](CAlbumSettings& s) { s.m_strAlbumTitle = text; });
  });
  // The activated and clicked signals used from here on come from the person's actions and not
  // from setCurrentIndex or setChecked, so ShowProject can fill these controls without setting off
  // their handlers.
  connect(m_pSize, &QComboBox::activated, this, &CSlidewrightWelcome::OnSizeChosen);
  // The argument names the box: false for the width, true for the height. Typing and stepping take
  // the same route, so both are checked before they are stored.
  connect(m_pWidth, &CCanvasSizeSpin::editingFinished, this, [this] { OnSizeEdited(false); });
  connect(m_pHeight, &CCanvasSizeSpin::editingFinished, this, [this] { OnSizeEdited(true); });
  connect(m_pWidth, &CCanvasSizeSpin::Stepped, this, [this] { OnSizeEdited(false); });
  connect(m_pHeight, &CCanvasSizeSpin::Stepped, this, [this] { OnSizeEdited(true); });
  connect(m_pColourButton, &QPushButton::clicked, this, &CSlidewrightWelcome::OnColourButton);
  connect(m_pColourRadio, &QRadioButton::clicked, this, &CSlidewrightWelcome::OnColourRadio);
  connect(m_pImageRadio, &QRadioButton::clicked, this, &CSlidewrightWelcome::OnImageRadio);
  connect(m_pBrowsePicture, &QPushButton::clicked, this, &CSlidewrightWelcome::OnBrowsePicture);
  connect(m_pBrowseSound, &QPushButton::clicked, this, &CSlidewrightWelcome::OnBrowseSound);
  // The sound's loop setting has a document function of its own, so this handler raises the guard
  // itself instead of going through the change lambda.
  connect(m_pLoopSound, &QCheckBox::clicked, this, [this, &document](bool loop) {
    const CEditing editing(m_bShowing);
    SetLoopBackgroundSound(document, loop);
  });
  connect(m_pLoopMovie, &QCheckBox::clicked, this, [change](bool loop) {
    change("Loop Movie", [loop](CAlbumSettings& s) { s.m_bLoopMovie = loop ? 1 : 0; });
  });
  connect(m_pControlPanel, &QCheckBox::clicked, this, [change](bool panel) {
    change("Add Control Panel", [panel](CAlbumSettings& s) { s.m_bControlPanel = panel ? 1 : 0; });
  });
  connect(m_pPanelStyle, &QComboBox::activated, this, [change](int style) {
    change("Control Panel Style", [style](CAlbumSettings& s) { s.m_nPanelStyle = style; });
  });
  connect(m_pAddPictures, &QPushButton::clicked, this, &CSlidewrightWelcome::OnAddPictures);
  connect(m_pAlbumMenu, &QPushButton::clicked, this, &CSlidewrightWelcome::OnAlbumMenu);

  // This comes after the controls have been created, because ShowProject writes to them and a
  // notice from the document may call it at any time from here on.
  document.AddObserver(this);
  ShowProject();
}

CSlidewrightWelcome::~CSlidewrightWelcome() {
  // Without this the document would go on notifying a page that no longer exists. The document
  // must therefore outlive the page.
  Document().RemoveObserver(this);
}

IUserDialogs& CSlidewrightWelcome::Dialogs() {
  return View().Document().Dialogs();
}

void CSlidewrightWelcome::OnSetActive() {
  CFlashWizardPage::OnSetActive();
  // OnProjectChanged follows album changes only, so the form is filled afresh whenever the page is
  // shown. Text typed but not yet stored is replaced by the project's values.
  ShowProject();
}

void CSlidewrightWelcome::OnProjectChanged(const CProjectChange& change) {
  // Changes made elsewhere (the Edit menu, Undo) are shown; the page's own are already.
  if (!m_bShowing && change.Has(CProjectChange::kAlbum))
    ShowProject();
}

void CSlidewrightWelcome::ShowProject() {
  // Keeps the handlers that test the flag from taking these values for edits and storing them
  // again.
  const CEditing showing(m_bShowing);
  const CSDAData& album = View().Document().GetData();
  const CSetupValues values = SetupValuesOf(View().Document());
  m_pAlbumName->setText(QString::fromStdString(values.m_strAlbumName));
  m_pAlbumTitle->setText(QString::fromStdString(values.m_strAlbumTitle));
  m_pPath->setText(QString::fromStdString(values.m_strImageFolder));
  // The arrows keep to the range the checks take.
  const CRegistrySettings& settings = View().Document().GetSettings();
  m_pWidth->SetRange(1, settings.GetMaxCanvasWidth());
  m_pHeight->SetRange(1, settings.GetMaxCanvasHeight());
  m_pWidth->SetText(QString::fromStdString(values.m_strWidth));
  m_pHeight->SetText(QString::fromStdString(values.m_strHeight));
  const EAlbumSize size = AlbumSizeOf(album.m_nCanvasWidth, album.m_nCanvasHeight);
  m_pSize->setCurrentIndex(size);
  // Only the user-defined size leaves the width and height open to typing; for a preset they just
  // show its numbers.
  EnableSize(size == kAlbumDefined);
  // The two radio buttons exclude each other, and Qt does not let the checked one be unchecked
  // directly. With a picture, this line switches Color off; without one, the next line checks
  // Color and so switches Image off. Both lines are needed.
  m_pImageRadio->setChecked(values.m_bPicture);
  m_pColourRadio->setChecked(!values.m_bPicture);
  m_pPicture->setText(QString::fromStdString(values.m_strPicture));
  EnableBackground(values.m_bPicture);
  m_pSound->setText(QString::fromStdString(values.m_strSound));
  m_pLoopSound->setChecked(values.m_bLoopSound);
  m_pControlPanel->setChecked(values.m_bControlPanel);
  // A stored style outside the list still selects an entry: 5 shows Silver and -1 shows Black.
  // Unclamped, the list would have no selection, and ReadControls would read its index as -1.
  m_pPanelStyle->setCurrentIndex(std::clamp(values.m_nPanelStyle, 0, 2));
  m_pLoopMovie->setChecked(values.m_bLoopMovie);
  PaintSwatch();
}

// Opens the controls of the chosen kind of background and closes those of the other. The radio
// buttons stay enabled, so the person can always switch back.
void CSlidewrightWelcome::EnableBackground(bool picture) {
  m_pColourButton->setEnabled(!picture);
  m_pPicture->setEnabled(picture);
  m_pBrowsePicture->setEnabled(picture);
}

void CSlidewrightWelcome::EnableSize(bool defined) {
  m_pWidth->setEnabled(defined);
  m_pHeight->setEnabled(defined);
}

void CSlidewrightWelcome::PaintSwatch() {
  QPalette palette = m_pSwatch->palette();
  // The colour comes from the document, not from a control, so a new colour has to be stored
  // before the swatch is painted.
  palette.setColor(QPalette::Window, ColourOf(View().Document().GetData().m_crBackground));
  m_pSwatch->setPalette(palette);
}

// The reverse of ShowProject: gathers the form as it stands, without checking it. Width and height
// stay text, so that StoreSetup can judge what was really typed.
CSetupValues CSlidewrightWelcome::ReadControls() const {
  CSetupValues values;
  values.m_strAlbumName = S(m_pAlbumName->text());
  values.m_strAlbumTitle = S(m_pAlbumTitle->text());
  values.m_strImageFolder = S(m_pPath->text());
  values.m_strWidth = S(m_pWidth->text());
  values.m_strHeight = S(m_pHeight->text());
  values.m_bPicture = m_pImageRadio->isChecked();
  values.m_strPicture = S(m_pPicture->text());
  values.m_strSound = S(m_pSound->text());
  values.m_bLoopSound = m_pLoopSound->isChecked();
  values.m_bLoopMovie = m_pLoopMovie->isChecked();
  values.m_bControlPanel = m_pControlPanel->isChecked();
  values.m_nPanelStyle = m_pPanelStyle->currentIndex();
  return values;
}

int CSlidewrightWelcome::UpdateProject() {
  // The name may be missing here; only OnWizardNext insists on one. The result is -1 when a value
  // was refused and 1 when the form was stored.
  return Store(false);
}

bool CSlidewrightWelcome::OnWizardNext() {
  // A refused value keeps the person on this page with the preview still open, because the preview
  // is closed only once the page may be left.
  if (Store(true) == -1)
    return false;
  ClosePreview();
  return true;
}

// Hands the whole form to StoreSetup and then shows the project as it was stored. When a value is
// refused it returns -1 before ShowProject, so what the person typed stays in the form to be
// corrected.
int CSlidewrightWelcome::Store(bool nameRequired) {
  CSetupOutcome outcome;
  {
    const CEditing editing(m_bShowing);
    outcome = StoreSetup(View().Document(), ReadControls(), Dialogs(),
                         nameRequired ? ESetupName::kNameRequired : ESetupName::kNameOptional);
  }
  if (outcome.m_nResult == -1) {
    // Text boxes and size boxes are different types, hence two pointers, of which at most one is
    // set. With kNone both stay null and the focus is left where it is.
    QLineEdit* box = nullptr;
    CCanvasSizeSpin* spin = nullptr;
    switch (outcome.m_field) {
    case ESetupField::kAlbumName:
      box = m_pAlbumName;
      break;
    case ESetupField::kWidth:
      spin = m_pWidth;
      break;
    case ESetupField::kHeight:
      spin = m_pHeight;
      break;
    case ESetupField::kPicture:
      box = m_pPicture;
      break;
    case ESetupField::kSound:
      box = m_pSound;
      break;
    case ESetupField::kNone:
      break;
    }
    if (box != nullptr) {
      // The refused text is selected, so that typing replaces it at once.
      box->setFocus();
      box->selectAll();
    }
    if (spin != nullptr) {
      spin->setFocus();
      spin->selectAll();
    }
    return -1;
  }
  // Replaces the typed text by the stored values, so the form and the project agree again.
  ShowProject();
  return 1;
}

void CSlidewrightWelcome::PreviewProject() {
  // The movie is made in memory: an album without a name yet can be previewed too.
  if (Store(false) == -1)
    return;
  // The form has been stored by now, so without a previewer the only effect is that of
  // UpdateProject.
  if (IProjectPreviewer* previewer = View().Previewer())
    previewer->PreviewProject(this, -1, -1);
}

void CSlidewrightWelcome::OnSizeChosen(int index) {
  // Choosing the user-defined entry only opens the two boxes; the canvas keeps its size until one
  // of them is edited.
  EnableSize(index == kAlbumDefined);
  if (index == kAlbumDefined)
    return;
  const CCanvasSize size = AlbumSizePreset(index);
  // The boxes are filled here because the guard below keeps OnProjectChanged from doing it.
  m_pWidth->SetText(QString::number(size.m_nWidth));
  m_pHeight->SetText(QString::number(size.m_nHeight));
  const CEditing editing(m_bShowing);
  // Both dimensions go into one edit, so the project never pairs the new width with the old
  // height.
  ChangeAlbum(View().Document(), "Album Size", [size](CAlbumSettings& s) {
    s.m_nCanvasWidth = size.m_nWidth;
    s.m_nCanvasHeight = size.m_nHeight;
  });
}

void CSlidewrightWelcome::OnSizeEdited(bool height) {
  // Two separate reasons to skip: m_bShowing means the page itself is at work, m_bChecking means a
  // refusal of the same text is still being reported.
  if (m_bShowing || m_bChecking)
    return;
  const CRegistrySettings& settings = View().Document().GetSettings();
  CCanvasSizeSpin* box = height ? m_pHeight : m_pWidth;
  // Only the edited dimension is checked, against its own maximum from the settings.
  const CCanvasCheck check = height ? CheckCanvasHeight(S(box->text()), settings.GetMaxCanvasHeight())
                                    : CheckCanvasWidth(S(box->text()), settings.GetMaxCanvasWidth());
  if (!check.m_bValid) {
    // The message takes the focus from the box; that is no second edit to check.
    m_bChecking = true;
    Dialogs().ShowMessage(check.m_strCaption, check.m_strMessage, IUserDialogs::EIcon::kError);
    // The refused text stays in the box and nothing is stored. The focus is returned before
    // m_bChecking is cleared, so focus changes caused by the message are still ignored.
    box->setFocus();
    box->selectAll();
    m_bChecking = false;
    return;
  }
  const int value = check.m_nValue;
  const CEditing editing(m_bShowing);
  // The guard also means that the size list is not matched to the new numbers here; that happens
  // at the next ShowProject.
  ChangeAlbum(View().Document(), "Album Size", [value, height](CAlbumSettings& s) {
    (height ? s.m_nCanvasHeight : s.m_nCanvasWidth) = value;
  });
}

void CSlidewrightWelcome::OnColourButton() {
  // Goes in as the colour to start from and comes back as the chosen one. If the dialog is
  // cancelled, neither the project nor the swatch is touched.
  std::uint32_t colour = View().Document().GetData().m_crBackground;
  if (!Dialogs().ChooseColour(colour))
    return;
  {
    const CEditing editing(m_bShowing);
    UseBackgroundColour(View().Document(), colour);
  }
  // Painted by hand, since the guard kept the page from refreshing itself, and only after the
  // colour is in the document.
  PaintSwatch();
}

void CSlidewrightWelcome::OnColourRadio() {
  EnableBackground(false);
  // Empties the box so that a later ReadControls does not hand the old picture's path to
  // StoreSetup.
  m_pPicture->clear();
  const CEditing editing(m_bShowing);
  // The colour itself does not change: the album's present one is applied again, this time as the
  // background in use.
  UseBackgroundColour(View().Document(), View().Document().GetData().m_crBackground);
}

void CSlidewrightWelcome::OnImageRadio() {
  // Only opens the picture controls. The project keeps its background until a picture is imported
  // or the form is stored.
  EnableBackground(true);
}

void CSlidewrightWelcome::OnBrowsePicture() {
  CWizardDoc& document = View().Document();
  const CSDAData& album = document.GetData();
  // The dialog starts in the album's own picture folder or, if it has none, in the sample
  // backgrounds. The same string then receives the chosen file.
  std::string path = album.m_strImageFolder.empty()
                         ? document.GetSettings().GetProgramPath() + "/Image Samples/Background/"
                         : album.m_strImageFolder;
  if (!Dialogs().ChooseOpenFile("Open", PictureFileFilter(), path))
    return;
  bool imported = false;
  {
    const CEditing editing(m_bShowing);
    imported = ImportBackgroundPicture(
        document, path, Dialogs(),
        [&](const std::string& fileName, CCanvasSize size) -> std::optional<CCanvasSize> {
          CImageAdjustDlg adjust(this, Dialogs());
          CImageAdjustValues values;
          values.m_strCaption = fileName;
          values.m_nOriginalWidth = size.m_nWidth;
          values.m_nOriginalHeight = size.m_nHeight;
          values.m_nCanvasWidth = album.m_nCanvasWidth;
          values.m_nCanvasHeight = album.m_nCanvasHeight;
          adjust.SetValues(values);
          adjust.LoadPicture(path);
          if (adjust.exec() != QDialog::Accepted)
            return std::nullopt;
          return CCanvasSize{adjust.Values().m_nNewWidth, adjust.Values().m_nNewHeight};
        });
  }
  // Shows the picture as it was stored. After an import that did not succeed, the form is left as
  // it is.
  if (imported)
    ShowProject();
}

void CSlidewrightWelcome::OnBrowseSound() {
  CWizardDoc& document = View().Document();
  const CSDAData& album = document.GetData();
  // As with the picture, this is the starting folder first and the chosen file afterwards.
  std::string path = album.m_strSoundFolder.empty()
                         ? document.GetSettings().GetAudioTemplateFolder() + "/Mono-HighBandwidth/15sec/"
                         : album.m_strSoundFolder;
  if (!Dialogs().ChooseOpenFile("Open", kSoundFilter, path))
    return;
  const CWaitCursor wait(Dialogs());
  // Unlike a browsed picture, a sound is only put into the box here; it reaches the project when
  // Store reads the form. A file that fails the size check leaves the former sound in place.
  if (CheckBackgroundSoundSize(document.GetSettings(), path, Dialogs()))
    m_pSound->setText(QString::fromStdString(path));
}

void CSlidewrightWelcome::OnAddPictures() {
  CWizardDoc& document = View().Document();
  CRegistrySettings settings = document.GetSettings();
  if (!ConfirmImageImport(this, settings))
    return;
  // The organizer opens in the folder shown on the page, else in the user's pictures folder, else
  // in the home folder.
  std::string folder = S(m_pPath->text());
  if (folder.empty()) {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
      pictures = QDir::homePath();
    // QDir gives the path without a slash at its end, so one is added: /data/Pictures becomes
    // /data/Pictures/.
    folder = S(QDir(pictures).absolutePath()) + "/";
  }
  // The organizer starts from the album's present pictures, and its choices are read only after it
  // has been accepted.
  CAlbumOrganizerDlg organizer(CAlbumOrganizerDlg::kWithStyles, folder, document.GetPictureList(), this);
  if (organizer.exec() != QDialog::Accepted)
    return;
  bool built = false;
  {
    // Building the album may change many settings; with the guard up the form is not refilled on
    // the way but once at the end.
    const CEditing editing(m_bShowing);
    built = AddAlbumPictures(document, organizer.GetPictures(), organizer.GetStyleCode(),
                             organizer.GetFolder(), Dialogs());
  }
  if (built)
    ShowProject();
}

void CSlidewrightWelcome::OnAlbumMenu() {
  QMenu menu(this);
  menu.setAccessibleName(QStringLiteral("Albums"));
  const struct {
    const char* text;
    EAlbumCommand command;
  } items[] = {
      {"&New Album", kNewAlbum},
      {"&Browse Albums...", kBrowseAlbums},
      {"Browse &Album Templates", kBrowseTemplates},
      {"P&review Albums", kPreviewAlbums},
      {"&Preview Album Templates", kPreviewTemplates},
  };
  for (const auto& item : items) {
    QAction* action = menu.addAction(QString::fromUtf8(item.text));
    // Copied by value into the lambda, because item is a reference that ends with each pass of the
    // loop.
    const int command = item.command;
    // The page carries out none of these commands itself; it only passes the number on by the
    // signal.
    connect(action, &QAction::triggered, this, [this, command] { emit AlbumCommand(command); });
  }
  // Opens the menu at the button's lower left corner: for a button 30 pixels high, the point (0,
  // 30) is turned into screen coordinates. The call waits until the menu closes, so the menu can
  // be a local variable.
  menu.exec(m_pAlbumMenu->mapToGlobal(QPoint(0, m_pAlbumMenu->height())));
}
