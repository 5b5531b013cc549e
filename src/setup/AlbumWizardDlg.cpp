/*
 * Collects a name, photos and a style for a quick album and hands them back as one CQuickAlbum.
 * Browse replaces the photo list, while the other choices stay in their widgets until Result reads
 * them. Preview builds a temporary album from the current choices and leaves the dialog open. OK
 * and Publish both accept the dialog and differ in m_bPublish, which the caller finds in the
 * result.
 */
#include "setup/AlbumWizardDlg.h"

#include "explorer/AlbumOrganizerDlg.h"
#include "model/SDAData.h"
#include "model/SDAFrame.h"
#include "model/WizardDoc.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
constexpr int kMaxNameLength = 250;
// An index into QuickAlbumStyles, so it depends on the order of that list.
constexpr int kDefaultStyle = 7; // "Standard Album"

// The folder Browse opens in: the person's pictures.
std::string PicturesFolder() {
  // Qt returns an empty string when the platform names no such folder; the home folder then stands
  // in.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty())
    folder = QDir::homePath();
  return QDir(folder).absolutePath().toStdString() + "/";
}
} // namespace

CAlbumWizardDlg::CAlbumWizardDlg(IUserDialogs& dialogs, const CRegistrySettings& settings,
                                 AlbumPreviewer preview, const std::vector<std::string>& pictures,
                                 QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_settings(settings), m_preview(std::move(preview)),
      m_pictures(pictures) {
  setWindowTitle(QStringLiteral("Slidewright Wizard"));
  setAccessibleName(windowTitle());
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Make an album from your photos in a few clicks."), this);
  QFont font = heading->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  heading->setFont(font);
  layout->addWidget(heading);

  auto* form = new QFormLayout;
  m_pName = new QLineEdit(this);
  m_pName->setMaxLength(kMaxNameLength);
  m_pName->setAccessibleName(QStringLiteral("Album Name"));
  form->addRow(QStringLiteral("Album &Name"), m_pName);
  auto* photos = new QHBoxLayout;
  m_pPictures = new QLabel(this);
  m_pPictures->setAccessibleName(QStringLiteral("Photos"));
  m_pBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
  m_pBrowse->setAccessibleName(QStringLiteral("Browse"));
  photos->addWidget(m_pPictures, 1);
  photos->addWidget(m_pBrowse);
  form->addRow(QStringLiteral("Photos"), photos);
  m_pStyle = new QComboBox(this);
  // Items are added in list order without data of their own, because Result passes the combo's
  // index on as the style number.
  for (const std::string& style : QuickAlbumStyles())
    m_pStyle->addItem(QString::fromStdString(style));
  m_pStyle->setCurrentIndex(kDefaultStyle);
  m_pStyle->setAccessibleName(QStringLiteral("Album Style"));
  form->addRow(QStringLiteral("Album &Style"), m_pStyle);
  layout->addLayout(form);

  m_pShowAtStart = new QCheckBox(QStringLiteral("Display the wizard at start up"), this);
  m_pShowAtStart->setAccessibleName(m_pShowAtStart->text());
  // Only the initial state; SetShowAtStart lets the caller put another one in before the dialog is
  // shown.
  m_pShowAtStart->setChecked(true);
  layout->addWidget(m_pShowAtStart);
  layout->addStretch(1);

  auto* buttons = new QDialogButtonBox(this);
  // Buttons with ActionRole emit neither accepted nor rejected from the box, so Preview can leave
  // the dialog open and Publish can refuse an empty name before it closes.
  m_pPreview = buttons->addButton(QStringLiteral("&Preview"), QDialogButtonBox::ActionRole);
  m_pPreview->setAccessibleName(QStringLiteral("Preview"));
  m_pPublish = buttons->addButton(QStringLiteral("P&ublish"), QDialogButtonBox::ActionRole);
  m_pPublish->setAccessibleName(QStringLiteral("Publish"));
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setAccessibleName(QStringLiteral("OK"));
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setAccessibleName(QStringLiteral("Cancel"));
  layout->addWidget(buttons);

  connect(m_pBrowse, &QPushButton::clicked, this, &CAlbumWizardDlg::Browse);
  connect(m_pPreview, &QPushButton::clicked, this, &CAlbumWizardDlg::Preview);
  connect(m_pPublish, &QPushButton::clicked, this, &CAlbumWizardDlg::Publish);
  // Clears the flag before accepting, so that Result tells OK from Publish.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    m_bPublish = false;
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(460, 300);
  // Needs m_pPictures, so it comes after the widgets are made; it shows the photos the caller
  // passed in.
  ShowPictures();
}

CAlbumWizardDlg::~CAlbumWizardDlg() = default;

// Reads the widgets at each call, so it serves Preview while the dialog is open as well as the
// caller afterwards. The name is trimmed here and may be empty, since only Publish insists on one.
CQuickAlbum CAlbumWizardDlg::Result() const {
  CQuickAlbum album;
  album.m_strAlbumName = m_pName->text().trimmed().toStdString();
  album.m_nStyle = m_pStyle->currentIndex();
  album.m_pictures = m_pictures;
  album.m_bShowAtStart = m_pShowAtStart->isChecked();
  album.m_bPublish = m_bPublish;
  return album;
}

bool CAlbumWizardDlg::ShowAtStart() const {
  return m_pShowAtStart->isChecked();
}

void CAlbumWizardDlg::SetShowAtStart(bool show) {
  m_pShowAtStart->setChecked(show);
}

void CAlbumWizardDlg::ShowPictures() {
  if (m_pictures.empty()) {
    m_pPictures->setText(QStringLiteral("No photos chosen"));
    return;
  }
  const QString folder = QString::fromStdString(QuickAlbumFolder(m_pictures));
  // The folder is filled in last: each arg call replaces the lowest marker left, so a folder name
  // that itself contains something like "%1" is not taken for a marker.
  m_pPictures->setText(m_pictures.size() == 1
                           ? QStringLiteral("1 photo in %1").arg(folder)
                           : QStringLiteral("%1 photos in %2").arg(m_pictures.size()).arg(folder));
}

void CAlbumWizardDlg::Browse() {
  // The organizer starts with the present choice, and m_pictures is replaced only after it is
  // accepted, so cancelling keeps the earlier photos.
  CAlbumOrganizerDlg organizer(CAlbumOrganizerDlg::kPicturesOnly, PicturesFolder(), m_pictures, this);
  if (organizer.exec() != QDialog::Accepted)
    return;
  const CWaitCursor wait(m_dialogs);
  std::vector<std::string> chosen = organizer.GetPictures();
  // The organizer's empty cells after the pictures are no photos.
  chosen.erase(std::find(chosen.begin(), chosen.end(), std::string()), chosen.end());
  m_pictures = std::move(chosen);
  ShowPictures();
}

// Works on an album of its own, so trying several styles leaves nothing behind in the dialog.
// Without a previewer the button does nothing.
void CAlbumWizardDlg::Preview() {
  if (!m_preview)
    return;
  auto album = std::make_unique<CSDAData>();
  // The album starts with the default number of empty pages before the style is built into it.
  for (int i = DefaultPageCount(); i > 0; --i)
    album->AddPage(std::make_unique<CSDAFrame>());
  // Photos left out are told; with none of them left there is nothing to play.
  if (!BuildQuickAlbum(*album, Result(), m_settings, m_dialogs))
    return;
  // Set after the build and before the album is handed over; an empty name is accepted here,
  // unlike in Publish.
  album->m_strAlbumName = Result().m_strAlbumName;
  // Ownership of the album passes to the previewer.
  m_preview(this, std::move(album));
}

void CAlbumWizardDlg::Publish() {
  // A name of nothing but blanks counts as empty. The dialog then stays open with the focus in the
  // name box, and m_bPublish is left as it was.
  if (m_pName->text().trimmed().isEmpty()) {
    m_dialogs.ShowMessage(FormatText(ResourceString(25), {"Wizard"}), ResourceString(61673),
                          IUserDialogs::EIcon::kError);
    m_pName->setFocus();
    return;
  }
  // Must be set before accept, as the caller reads Result once the dialog has closed.
  m_bPublish = true;
  accept();
}

void CAlbumWizardDlg::paintEvent(QPaintEvent* event) {
  // A soft sky behind the texts.
  QPainter painter(this);
  // The gradient runs over the present height, so it is made anew at each paint and still reaches
  // white at the bottom edge after a resize. Qt paints the child widgets after their parent, which
  // keeps the labels and boxes on top.
  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0.0, QColor(0xDD, 0xEE, 0xFF));
  sky.setColorAt(1.0, QColor(0xFF, 0xFF, 0xFF));
  painter.fillRect(rect(), sky);
  QDialog::paintEvent(event);
}
