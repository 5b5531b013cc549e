/*
 * Runs the preferences dialog and four of its pages. A page fills its controls through
 * EnsureLoaded the first time it is shown, and that loaded flag later decides whether it is
 * validated and written. Leaving a tab validates the page left behind and goes back to it on
 * refusal. OK validates the loaded pages first and writes them only when none refuses, so a
 * refused entry leaves all settings as they were. m_nCurrentTab remembers the last tab that was
 * accepted and must stay in step with the tab widget.
 */
#include "shell/OptionsSheet.h"

#include "model/WizardDoc.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "qtcommon/FieldLabel.h"
#include "shell/AccountValues.h"
#include "shell/OptionsAccountPage.h"
#include "shell/PreferenceValues.h"
#include "shell/ProjectCommands.h"
#include "wizard/WizardView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Passes the length explicitly, as the view may point into a longer text.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label that names the control beside it, for the eye and for screen readers.
QLabel* Explanation(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Without wrapping, a long sentence would force the whole sheet wide.
  label->setWordWrap(true);
  return label;
}
} // namespace

// Loads once only, so coming back to a page keeps what the user has typed there.
void COptionsPage::EnsureLoaded() {
  if (m_bLoaded)
    return;
  // Set before Load runs, so a call that comes back here during loading does not load again.
  m_bLoaded = true;
  Load();
}

// Comes each time the page's tab is chosen; the values are in place before the base class handles
// the event.
void COptionsPage::showEvent(QShowEvent* event) {
  EnsureLoaded();
  QWidget::showEvent(event);
}

// --- Directories ---

COptionsDirectoriesPage::COptionsDirectoriesPage(CWizardDoc& document, IUserDialogs& dialogs, QWidget* parent)
    : COptionsPage(parent), m_document(document), m_dialogs(dialogs) {
  // Also the tab's text: the sheet takes it from windowTitle().
  setWindowTitle(QStringLiteral("Directories"));
  const char* labels[4] = {
      "Projects Directory:", "Templates Directory:", "Image Files Directory:", "Sound Files Directory:"};
  auto* layout = new QVBoxLayout(this);
  // Made without a parent; setLayout below hands each grid to its group box.
  QGridLayout* grids[2] = {new QGridLayout, new QGridLayout};
  const char* groups[2] = {"Program Preferences", "Project Preferences"};
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(QString::fromLatin1(groups[g]), this);
    box->setLayout(grids[g]);
    layout->addWidget(box);
  }
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    // The fields go in pairs, two to a group: field 2 lands in grid 1 at row 0 and field 3 in grid
    // 1 at row 1. Load and Write use the same indexes, so the order of the labels must match
    // theirs.
    QGridLayout* grid = grids[i / 2];
    const int row = static_cast<int>(i % 2);
    m_fields[i] = new QLineEdit(this);
    m_fields[i]->setMinimumWidth(280);
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    const QString label = QString::fromLatin1(labels[i]);
    // The four buttons all read "Browse", so a screen reader needs the folder's name to tell them
    // apart, as in "Browse Projects Directory". The colon is removed from a copy; the label beside
    // the field keeps it.
    browse->setAccessibleName(QStringLiteral("Browse ") + QString(label).remove(QLatin1Char(':')));
    grid->addWidget(FieldLabel(label, m_fields[i], this), row, 0);
    grid->addWidget(m_fields[i], row, 1);
    grid->addWidget(browse, row, 2);
    connect(browse, &QPushButton::clicked, this, [this, i] {
      // The picker is handed the folder now in the field, and the field changes only when
      // ChooseFolder returns true.
      std::string folder = m_fields[i]->text().toStdString();
      if (m_dialogs.ChooseFolder("", folder))
        m_fields[i]->setText(QString::fromStdString(folder));
    });
  }
  layout->addStretch(1);
}

// Draws on two sources: the first two folders are program settings, the last two belong to the
// open project.
void COptionsDirectoriesPage::Load() {
  const CRegistrySettings settings;
  const CSDAData& album = m_document.GetData();
  m_fields[0]->setText(QString::fromStdString(settings.GetWorkingFolder()));
  m_fields[1]->setText(QString::fromStdString(settings.GetProjectTemplateFolder()));
  m_fields[2]->setText(QString::fromStdString(album.GetImageFolder()));
  m_fields[3]->setText(QString::fromStdString(album.m_strSoundFolder));
}

// The project's folders go to the document through SetProjectFolders, not to the settings.
void COptionsDirectoriesPage::Write() {
  CRegistrySettings settings;
  settings.SetWorkingFolder(m_fields[0]->text().toStdString());
  settings.SetProjectTemplateFolder(m_fields[1]->text().toStdString());
  SetProjectFolders(m_document, m_fields[2]->text().toStdString(), m_fields[3]->text().toStdString());
}

// --- Compression ---

COptionsCompressionPage::COptionsCompressionPage(QWidget* parent) : COptionsPage(parent) {
  setWindowTitle(QStringLiteral("Compression"));
  auto* layout = new QVBoxLayout(this);

  auto* audio = new QGroupBox(QStringLiteral("Audio Compression"), this);
  auto* audioLayout = new QGridLayout(audio);
  m_pBitRate = new QSlider(Qt::Horizontal, audio);
  // The slider moves over positions, not rates: position 1 is the lowest, and SliderBitRate and
  // BitRateSliderPosition convert between the two.
  m_pBitRate->setRange(1, static_cast<int>(kSliderBitRates.size()));
  m_pBitRate->setTickPosition(QSlider::TicksBelow);
  // A page step moves by a single rate, as the positions are few.
  m_pBitRate->setPageStep(1);
  m_pBitRate->setAccessibleName(QStringLiteral("Bit Rate"));
  m_pBitRateValue = new QLabel(audio);
  m_pBitRateValue->setAccessibleName(QStringLiteral("Bit Rate kbps"));
  auto* marks = new QHBoxLayout;
  // The stretch after each number spreads the marks along the slider's column.
  for (const int rate : kSliderBitRates) {
    marks->addWidget(new QLabel(QString::number(rate), audio));
    marks->addStretch(1);
  }
  audioLayout->addWidget(new QLabel(QStringLiteral("Less Quality\n(Smaller File)"), audio), 0, 0);
  audioLayout->addWidget(m_pBitRate, 0, 1);
  audioLayout->addWidget(new QLabel(QStringLiteral("Better Quality\n(Larger File)"), audio), 0, 2);
  audioLayout->addLayout(marks, 1, 1);
  auto* rate = new QHBoxLayout;
  rate->addWidget(m_pBitRateValue);
  rate->addWidget(new QLabel(QStringLiteral("kbps"), audio));
  rate->addStretch(1);
  audioLayout->addLayout(rate, 2, 1);
  layout->addWidget(audio);

  auto* pictures = new QGroupBox(QStringLiteral("Image Compression"), this);
  auto* pictureLayout = new QGridLayout(pictures);
  m_pQuality = new QSlider(Qt::Horizontal, pictures);
  m_pQuality->setRange(0, 100);
  m_pQuality->setTickInterval(10);
  m_pQuality->setTickPosition(QSlider::TicksBelow);
  m_pQuality->setAccessibleName(QStringLiteral("JPEG Quality"));
  m_pQualityValue = new QLabel(pictures);
  m_pQualityValue->setAccessibleName(QStringLiteral("JPEG Quality Value"));
  pictureLayout->addWidget(new QLabel(QStringLiteral("Less Quality\n(Smaller File)"), pictures), 0, 0);
  pictureLayout->addWidget(m_pQuality, 0, 1);
  pictureLayout->addWidget(new QLabel(QStringLiteral("Better Quality\n(Larger File)"), pictures), 0, 2);
  pictureLayout->addWidget(m_pQualityValue, 1, 1);
  layout->addWidget(pictures);

  m_pResize = new QCheckBox(QStringLiteral("Resize images larger then canvas to fit in cavas"), this);
  // Hidden, yet Load still sets it and Write still reads it, so the stored choice is carried
  // through an OK.
  m_pResize->setVisible(false);
  layout->addWidget(m_pResize);
  layout->addStretch(1);

  // The labels follow the sliders while they move.
  connect(m_pBitRate, &QSlider::valueChanged, this,
          [this](int position) { m_pBitRateValue->setText(QString::number(SliderBitRate(position))); });
  connect(m_pQuality, &QSlider::valueChanged, this,
          [this](int quality) { m_pQualityValue->setText(QString::number(quality)); });
}

// Sets the value labels itself as well as the sliders, because valueChanged comes only on a real
// change. The bit rate slider already stands at 1 after setRange, so setting it to 1 raises no
// signal and would leave its label empty.
void COptionsCompressionPage::Load() {
  CRegistrySettings settings;
  const CCompressionValues values = OpenCompressionValues(settings);
  m_pBitRate->setValue(BitRateSliderPosition(values.m_nBitRate));
  m_pBitRateValue->setText(QString::number(values.m_nBitRate));
  m_pQuality->setValue(values.m_nJpgQuality);
  m_pQualityValue->setText(QString::number(values.m_nJpgQuality));
  // Only a stored 1 ticks the box; any other number leaves it clear.
  m_pResize->setChecked(values.m_nResizeImages == 1);
}

void COptionsCompressionPage::Write() {
  CRegistrySettings settings;
  // The first number is the slider's position, not a rate in kbps.
  WriteCompressionValues(settings, m_pBitRate->value(), m_pQuality->value(), m_pResize->isChecked());
}

// --- Limits ---

COptionsLimitsPage::COptionsLimitsPage(IUserDialogs& dialogs, QWidget* parent)
    : COptionsPage(parent), m_dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Limits"));
  auto* layout = new QVBoxLayout(this);
  QGridLayout* grid = nullptr;
  // Starts empty, so the first field needs a group name that is not empty: otherwise no box would
  // be opened and grid would still be null when used below.
  std::string_view group;
  // m_fields shares its index with kLimitFields and has room for 8, so the table must not grow
  // past that without it.
  for (std::size_t i = 0; i < kLimitFields.size(); ++i) {
    const CLimitField& field = kLimitFields[i];
    // A new box begins wherever the group name changes, so fields of one group have to stand next
    // to each other in the table.
    if (field.m_strGroup != group) {
      group = field.m_strGroup;
      auto* box = new QGroupBox(Q(group), this);
      grid = new QGridLayout(box);
      layout->addWidget(box);
    }
    m_fields[i] = new QLineEdit(this);
    m_fields[i]->setMaximumWidth(90);
    // An empty QGridLayout already counts one row, so the first field of a group goes to row 1,
    // the next to row 2.
    const int row = grid->rowCount();
    grid->addWidget(FieldLabel(Q(field.m_strLabel), m_fields[i], this), row, 0);
    grid->addWidget(m_fields[i], row, 1);
    grid->addWidget(new QLabel(Q(field.m_strUnit), this), row, 2);
  }
  layout->addStretch(1);
}

void COptionsLimitsPage::Load() {
  const CRegistrySettings settings;
  for (std::size_t i = 0; i < kLimitFields.size(); ++i)
    m_fields[i]->setText(QString::number(settings.ReadDword(kLimitFields[i].m_strValueName)));
}

// Stops at the first entry ParseLimit refuses, so the user gets one message and is put on that
// field with its text selected.
bool COptionsLimitsPage::Validate() {
  for (std::size_t i = 0; i < kLimitFields.size(); ++i) {
    // Tests whether there is a value at all, so a parsed 0 would not count as refused.
    if (!ParseLimit(kLimitFields[i], m_fields[i]->text().toStdString())) {
      m_dialogs.ShowMessage(FormatText(ResourceString(25), {"Limits"}), LimitRangeMessage(kLimitFields[i]),
                            IUserDialogs::EIcon::kError);
      m_fields[i]->setFocus();
      m_fields[i]->selectAll();
      return false;
    }
  }
  return true;
}

void COptionsLimitsPage::Write() {
  CRegistrySettings settings;
  for (std::size_t i = 0; i < kLimitFields.size(); ++i) {
    // Parses again rather than keeping the numbers from Validate; an entry that does not parse is
    // skipped and its stored value stays.
    if (const auto value = ParseLimit(kLimitFields[i], m_fields[i]->text().toStdString()))
      settings.WriteDword(kLimitFields[i].m_strValueName, *value);
  }
}

// --- Program Settings ---

COptionsProgramSettingsPage::COptionsProgramSettingsPage(QWidget* parent) : COptionsPage(parent) {
  setWindowTitle(QStringLiteral("Program Settings"));
  auto* layout = new QVBoxLayout(this);
  auto* settings = new QGroupBox(QStringLiteral("Settings"), this);
  auto* settingsLayout = new QVBoxLayout(settings);
  m_pShowWizard = new QCheckBox(QStringLiteral("Display Wizard at Startup"), settings);
  settingsLayout->addWidget(m_pShowWizard);
  settingsLayout->addWidget(Explanation(
      QStringLiteral("This option enables the wizard to automatically start everytime you run Slidewright."),
      settings));
  layout->addWidget(settings);
  auto* warnings = new QGroupBox(QStringLiteral("Warnings"), this);
  auto* warningsLayout = new QVBoxLayout(warnings);
  m_pWarning = new QCheckBox(QStringLiteral("Display Thumbnail Viewer Warning"), warnings);
  warningsLayout->addWidget(m_pWarning);
  warningsLayout->addWidget(
      Explanation(QStringLiteral("This option displays a warning reminding the user that using "
                                 "the Thumbnail Viewer will clear out the current project."),
                  warnings));
  layout->addWidget(warnings);
  layout->addStretch(1);
}

// The Checked functions turn stored numbers into ticks and the Value functions in Write turn them
// back, so each pair has to agree on the stored form.
void COptionsProgramSettingsPage::Load() {
  const CRegistrySettings settings;
  m_pShowWizard->setChecked(ShowWizardChecked(settings.GetShowWizard()));
  m_pWarning->setChecked(ThumbnailWarningChecked(settings.GetThumbnailImportWarning()));
}

void COptionsProgramSettingsPage::Write() {
  CRegistrySettings settings;
  settings.SetShowWizard(ShowWizardValue(m_pShowWizard->isChecked()));
  settings.SetThumbnailImportWarning(ThumbnailWarningValue(m_pWarning->isChecked()));
}

// --- the sheet ---

COptionsSheet::COptionsSheet(CWizardDoc& document, CWizardView* view, IUserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_pView(view) {
  setWindowTitle(Q(ResourceString(61620)));
  auto* layout = new QVBoxLayout(this);
  m_pTabs = new QTabWidget(this);
  // Building a page reads no settings; that waits for EnsureLoaded.
  m_pDirectories = new COptionsDirectoriesPage(document, dialogs, m_pTabs);
  m_pCompression = new COptionsCompressionPage(m_pTabs);
  m_pLimits = new COptionsLimitsPage(dialogs, m_pTabs);
  m_pProgram = new COptionsProgramSettingsPage(m_pTabs);
  m_pAccount = new COptionsAccountPage(dialogs, m_pTabs);
  // The list's type is spelled out because the pointers are of different classes and share only
  // the base. The account page is added separately, as its tab text is not its window title.
  for (COptionsPage* page :
       std::initializer_list<COptionsPage*>{m_pDirectories, m_pCompression, m_pLimits, m_pProgram})
    m_pTabs->addTab(page, page->windowTitle());
  // Alt+A reaches the account from anywhere in the sheet.
  m_pTabs->addTab(m_pAccount, Q(kAccountPageTitle));
  layout->addWidget(m_pTabs);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &COptionsSheet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &COptionsSheet::reject);
  layout->addWidget(buttons);
  // Loaded here without waiting to be shown, so OK validates and writes this page even when the
  // sheet was opened on another one through ShowPage.
  m_pDirectories->EnsureLoaded();
  // A page whose entries are refused cannot be left.
  connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) {
    // The signal comes after the switch, so the page being left has to be found by the remembered
    // index.
    auto* leaving = qobject_cast<COptionsPage*>(m_pTabs->widget(m_nCurrentTab));
    if (index != m_nCurrentTab && leaving != nullptr && leaving->IsLoaded() && !leaving->Validate()) {
      // Keeps the jump back from raising currentChanged a second time. m_nCurrentTab is left
      // alone, since it already names the page returned to.
      const QSignalBlocker block(m_pTabs);
      m_pTabs->setCurrentIndex(m_nCurrentTab);
      return;
    }
    m_nCurrentTab = index;
  });
}

// Goes through the same handler as a click on a tab, so the switch is undone if the page now on
// view refuses its entries.
void COptionsSheet::ShowPage(COptionsPage* page) {
  m_pTabs->setCurrentWidget(page);
}

// Works in two passes, first validating and then writing, so that no page is written when a later
// one refuses.
void COptionsSheet::accept() {
  const std::initializer_list<COptionsPage*> pages = {m_pDirectories, m_pCompression, m_pLimits, m_pProgram,
                                                      m_pAccount};
  for (COptionsPage* page : pages) {
    if (page->IsLoaded() && !page->Validate()) {
      m_pTabs->setCurrentWidget(page);
      // Read back rather than assumed: the handler run by the switch may itself have returned to
      // the page that was on view, if that one refuses too.
      m_nCurrentTab = m_pTabs->currentIndex();
      return;
    }
  }
  for (COptionsPage* page : pages) {
    // The controls of a page never loaded hold no stored values, and writing them could replace
    // good settings with blanks.
    if (page->IsLoaded())
      page->Write();
  }
  // Step 1 shows the picture folder: it reloads when it is the page on view.
  if (m_pView != nullptr && m_pView->IsFirstStepActive())
    m_pView->ReactivatePage();
  // Comes last, so whoever waits for the dialog to be accepted finds the new values already
  // written.
  QDialog::accept();
}
