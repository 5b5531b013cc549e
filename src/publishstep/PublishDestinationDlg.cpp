/*
 * Lets the person choose one of three destinations for the album, each a radio button in a titled
 * frame with an explanation. The constructor builds the frames and ties the buttons into one
 * exclusive choice. Callers may preset it with SetDestination, run the dialog, and read
 * Destination after it is accepted. The dialog itself publishes nothing.
 */
#include "publishstep/PublishDestinationDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Frames one choice and returns the frame for the caller to lay out. The title also serves as the
// accessible name.
QGroupBox* Group(const QString& title, QRadioButton* button, const QString& text, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  group->setAccessibleName(title);
  auto* layout = new QVBoxLayout(group);
  // Adding the button to this layout moves it from the dialog to the frame as its parent, so the
  // three buttons are no longer siblings and Qt's automatic exclusion among siblings does not
  // reach across them.
  layout->addWidget(button);
  auto* label = new QLabel(text, group);
  label->setWordWrap(true);
  layout->addWidget(label);
  return group;
}

} // namespace

CPublishDestinationDlg::CPublishDestinationDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Publish");
  setAccessibleName("Publish");
  auto* layout = new QVBoxLayout(this);
  m_pService = new QRadioButton("Publish to Korvel", this);
  m_pService->setAccessibleName("Publish to Korvel");
  m_pFolder = new QRadioButton("Publish to Hard Drive", this);
  m_pFolder->setAccessibleName("Publish to Hard Drive");
  layout->addWidget(Group(
      "Publish Photo Album to Korvel", m_pService,
      "By publishing your photo album to Korvel's network of web servers, you'll be able to easily share and "
      "email your creations with friends, family and colleagues.  Korvel will store all your productions and "
      "stream them on-demand to your recipients.  After you publish the photo album to Korvel, you will "
      "receive an email confirmation, plus the finished photo album ready to send via email!",
      this));
  layout->addWidget(
      Group("Publish Photo Album Locally (on your computer)", m_pFolder,
            "If you would prefer, Slidewright will save your finished digital photo album locally "
            "on your hard drive.  Slidewright will create a Flash compatible .swf file and all "
            "the necessary .html code for local viewing, copying to CD, publishing to other web "
            "servers or for attachment and distribution via email.",
            this));
  m_pVideo = new QRadioButton("Video file", this);
  m_pVideo->setAccessibleName("Video file");
  layout->addWidget(Group("Make a Video of the Photo Album", m_pVideo,
                          "Slidewright can also make your photo album into an MP4 or WebM video file, "
                          "to play on computers, phones and televisions or to upload to video sites.",
                          this));
  // The choices sit in frames of their own: one group keeps them exclusive.
  auto* choice = new QButtonGroup(this);
  // The ids are the EDestination values, but Destination asks the buttons themselves, so a new
  // destination needs a test there as well as an id here.
  choice->addButton(m_pService, kService);
  choice->addButton(m_pFolder, kFolder);
  choice->addButton(m_pVideo, kVideo);
  // Starts with one button checked; the exclusive group then keeps exactly one checked.
  m_pService->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// The service is what remains when neither of the other two is checked.
int CPublishDestinationDlg::Destination() const {
  if (m_pVideo->isChecked())
    return kVideo;
  return m_pFolder->isChecked() ? kFolder : kService;
}

// A number that is neither kFolder nor kVideo, such as 7, selects the service. Checking one button
// is enough, since the group unchecks the previous one.
void CPublishDestinationDlg::SetDestination(int destination) {
  (destination == kFolder ? m_pFolder : destination == kVideo ? m_pVideo : m_pService)->setChecked(true);
}
