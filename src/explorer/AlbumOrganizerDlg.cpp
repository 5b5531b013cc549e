/*
 * Lets the user arrange an album's pictures in an embedded explorer and, in the full variant, pick
 * a style and a page transition. The constructor hands the pictures and the folder to the
 * explorer, builds the controls and places everything by hand through LayOut, which runs again on
 * each resize. Style and transition flow one way: the setters change the controls, and the
 * controls' signals update m_nStyle and m_nTransition. Pictures and folder are read back from the
 * explorer only in accept, so until then the members hold what they started with.
 */
#include "explorer/AlbumOrganizerDlg.h"

#include "explorer/ImageExplorerView.h"
#include "explorer/OrganizerChoices.h"
#include "platform/RegistrySettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Pixels kept free below the explorer: room for the group boxes and the buttons, or for the
// buttons alone.
constexpr int kStripWithStyles = 85;
constexpr int kStripPicturesOnly = 35;
constexpr int kStripBlock = 560;

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

bool ConfirmImageImport(QWidget* parent, CRegistrySettings& settings) {
  if (settings.GetThumbnailImportWarning() == 1)
    return true;
  QDialog dialog(parent);
  dialog.setWindowTitle("Warning");
  auto* text = new QLabel("Warning:  Importing images will overwrite the current data.");
  auto* check = new QCheckBox("Do Not Display Next Time");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addWidget(check);
  layout->addWidget(buttons);
  const bool ok = dialog.exec() == QDialog::Accepted;
  // Read after exec, while the dialog and its child widgets still exist. The choice is stored
  // after Cancel too, so a later call then returns true without asking.
  if (check->isChecked())
    settings.SetThumbnailImportWarning(1);
  return ok;
}

CAlbumOrganizerDlg::CAlbumOrganizerDlg(EVariant variant, const std::string& strFolder,
                                       const std::vector<std::string>& pictures, QWidget* parent)
    : QDialog(parent), m_variant(variant), m_pictures(pictures) {
  setWindowTitle("Album Image Organizer");
  setSizeGripEnabled(true);
  setMinimumSize(570, 300);

  m_pExplorer = new CImageExplorerView(this);
  // The explorer works on its own cells; m_pictures stays as given until accept.
  m_pExplorer->SetAlbumImages(m_pictures);
  if (!strFolder.empty())
    m_pExplorer->NavigateTo(strFolder);

  if (m_variant == kWithStyles) {
    m_pStyleGroup = new QGroupBox("Album Styles", this);
    m_pStyleCombo = new QComboBox(m_pStyleGroup);
    m_pStyleCombo->setAccessibleName("Album Styles");
    for (std::string_view style : kOrganizerStyles)
      m_pStyleCombo->addItem(Qs(style));
    auto* styleLayout = new QHBoxLayout(m_pStyleGroup);
    styleLayout->setContentsMargins(6, 2, 6, 4);
    styleLayout->addWidget(m_pStyleCombo);

    m_pTransitionGroup = new QGroupBox("Generic Page Transition Effects", this);
    auto* transitionLayout = new QHBoxLayout(m_pTransitionGroup);
    transitionLayout->setContentsMargins(6, 2, 6, 4);
    // m_pTransitions has five slots and OnStyleChanged uses each of them without a null check, so
    // kGenericTransitions must hold exactly five names.
    for (std::size_t i = 0; i < kGenericTransitions.size(); ++i) {
      m_pTransitions[i] = new QRadioButton(Qs(kGenericTransitions[i]), m_pTransitionGroup);
      transitionLayout->addWidget(m_pTransitions[i]);
      connect(m_pTransitions[i], &QRadioButton::toggled, this, [this, i](bool on) {
        // Switching the choice toggles two buttons, one off and one on; only the one going on may
        // set the index.
        if (on)
          m_nTransition = static_cast<int>(i);
      });
    }
    m_pTransitions[0]->setChecked(true);
    m_pStyleCombo->setCurrentIndex(m_nStyle);
    // Connected after the initial index is set, so that change does not reach OnStyleChanged; the
    // direct call below brings the transition group into the matching state.
    connect(m_pStyleCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnStyleChanged(index); });
    OnStyleChanged(m_nStyle);
  }

  m_pOk = new QPushButton("OK", this);
  m_pOk->setDefault(true);
  m_pCancel = new QPushButton("Cancel", this);
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);

  // At this size the explorer gets 555 - 85 = 470 pixels of height with styles, or 520 without.
  resize(730, 555);
  if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // A hidden widget gets its resize event only when it is shown, so the first placement is made
  // here. It needs the explorer and both buttons to exist.
  LayOut();
}

CAlbumOrganizerDlg::~CAlbumOrganizerDlg() = default;

// Goes through the combo so that its signal updates m_nStyle and the transition group. An index
// out of range, or a dialog without styles, changes nothing.
void CAlbumOrganizerDlg::SetStyle(int nStyle) {
  if (m_pStyleCombo != nullptr && nStyle >= 0 && nStyle < m_pStyleCombo->count())
    m_pStyleCombo->setCurrentIndex(nStyle);
}

// Works with a disabled group too: the choice is kept and counts once the style is 0.
void CAlbumOrganizerDlg::SetTransition(int nTransition) {
  if (m_pTransitionGroup != nullptr && nTransition >= 0 && nTransition < 5)
    m_pTransitions[nTransition]->setChecked(true);
}

// Without the style strip nothing changes the two indexes, so the code is that of style 1 and
// transition 0.
int CAlbumOrganizerDlg::GetStyleCode() const {
  return OrganizerStyleCode(m_nStyle, m_nTransition);
}

void CAlbumOrganizerDlg::OnStyleChanged(int nIndex) {
  m_nStyle = nIndex;
  // The transitions belong to the generic style alone.
  for (QRadioButton* radio : m_pTransitions)
    radio->setEnabled(nIndex == 0);
  m_pTransitionGroup->setEnabled(nIndex == 0);
}

// The results must be copied before the base call, which ends exec and lets the caller read the
// getters.
void CAlbumOrganizerDlg::accept() {
  m_pictures = m_pExplorer->GetAlbumImages();
  m_strFolder = m_pExplorer->GetCurrentFolder();
  QDialog::accept();
}

void CAlbumOrganizerDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void CAlbumOrganizerDlg::LayOut() {
  const int width = this->width(), height = this->height();
  const int strip = m_variant == kWithStyles ? kStripWithStyles : kStripPicturesOnly;
  m_pExplorer->setGeometry(0, 0, width, std::max(0, height - strip));

  const int centre = width / 2;
  const QSize button = m_pOk->sizeHint().expandedTo(QSize(75, 23));
  // The buttons stand 6 pixels either side of the centre: at width 730 and button width 75, OK
  // starts at 284 and Cancel at 371.
  m_pOk->setGeometry(centre - 6 - button.width(), height - 5 - button.height(), button.width(),
                     button.height());
  m_pCancel->setGeometry(centre + 6, height - 5 - button.height(), button.width(), button.height());

  if (m_variant == kWithStyles) {
    // The two groups side by side in a block of 560 pixels (wider when the texts need it)
    // centred above the buttons.
    const int styleWidth = std::max(130, m_pStyleGroup->sizeHint().width());
    const int transitionWidth = m_pTransitionGroup->sizeHint().width();
    const int block = std::max(kStripBlock, styleWidth + 6 + transitionWidth);
    // At 730 x 555 with a block of 560, left is 365 - 280 = 85 and top is 475. A block wider than
    // the window starts at 0 and runs out on the right.
    const int left = std::max(0, centre - block / 2), top = height - 80, groupHeight = 46;
    m_pStyleGroup->setGeometry(left, top, styleWidth, groupHeight);
    // The transition group takes what the style group and the 6 pixel gap leave: 560 - 130 - 6 =
    // 424.
    m_pTransitionGroup->setGeometry(left + styleWidth + 6, top, block - styleWidth - 6, groupHeight);
  }
}
