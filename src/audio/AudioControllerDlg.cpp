/*
 * Connects the controller's widgets to two helpers: m_state, which decides what the buttons and
 * the clock mean, and m_pWave, which does the sound work. The first show event creates the device
 * and starts the timer. From then on each tick passes the device's length and position to m_state
 * and applies the answer to the fields, the slider and the device. The button handlers update
 * m_state before they call the device. OK, Cancel and destruction end in Finish, after which
 * m_pWave is null, so code that can run outside the open period checks it first.
 */
#include "audio/AudioControllerDlg.h"

#include "audio/AudioMessages.h"
#include "audio/MciWave.h"
#include "platform/PathUtil.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "qtcommon/FieldLabel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A label naming its field, which takes the label's text as its accessible name.
void Show(IUserDialogs& dialogs, const CAudioMessage& message) {
  dialogs.ShowMessage(message.m_strCaption, message.m_strText,
                      message.m_bWarning ? IUserDialogs::EIcon::kWarning : IUserDialogs::EIcon::kError);
}

} // namespace

CAudioControllerDlg::CAudioControllerDlg(IUserDialogs& dialogs, const CRegistrySettings& settings,
                                         QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_settings(settings) {
  setWindowTitle(QStringLiteral("Korvel Audio Controller"));
  setAccessibleName(windowTitle());

  m_pFile = new QLineEdit(this);
  m_pBrowse = new QPushButton(QStringLiteral("&Browse"), this);
  m_pPosition = new QLineEdit(this);
  m_pPosition->setReadOnly(true);
  m_pLength = new QLineEdit(this);
  m_pLength->setReadOnly(true);
  // The slider shows the position in whole seconds; moving it by hand does not seek.
  m_pSlider = new QSlider(Qt::Horizontal, this);
  m_pSlider->setAccessibleName(QStringLiteral("Position in seconds"));
  m_pSlider->setTickPosition(QSlider::TicksBelow);
  m_pSlider->setTickInterval(1);
  // The slider only displays: it takes neither the keyboard focus nor mouse clicks, so nobody can
  // drag it away from the position the timer sets.
  m_pSlider->setFocusPolicy(Qt::NoFocus);
  m_pSlider->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* play = new QPushButton(QStringLiteral("&Play"), this);
  auto* stop = new QPushButton(QStringLiteral("&Stop"), this);
  auto* record = new QPushButton(QStringLiteral("&Record"), this);
  // Inside a QDialog a push button becomes the default while it has the focus. Turning that off
  // keeps Enter on OK.
  for (QPushButton* button : {m_pBrowse, play, stop, record})
    button->setAutoDefault(false);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);

  auto* grid = new QGridLayout;
  grid->addWidget(FieldLabel(QStringLiteral("File"), m_pFile, this), 0, 0);
  grid->addWidget(m_pFile, 0, 1, 1, 3);
  grid->addWidget(m_pBrowse, 0, 4);
  grid->addWidget(FieldLabel(QStringLiteral("Posi&tion:"), m_pPosition, this), 1, 0);
  grid->addWidget(m_pPosition, 1, 1);
  grid->addWidget(FieldLabel(QStringLiteral("&Length:"), m_pLength, this), 1, 2);
  grid->addWidget(m_pLength, 1, 3);
  grid->addWidget(m_pSlider, 2, 0, 1, 5);
  auto* transport = new QHBoxLayout;
  transport->addWidget(play);
  transport->addWidget(stop);
  transport->addWidget(record);
  transport->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(transport);
  layout->addWidget(buttons);
  m_pFile->setMinimumWidth(320);

  connect(play, &QPushButton::clicked, this, &CAudioControllerDlg::OnPlay);
  connect(stop, &QPushButton::clicked, this, &CAudioControllerDlg::OnStop);
  connect(record, &QPushButton::clicked, this, &CAudioControllerDlg::OnRecord);
  connect(m_pBrowse, &QPushButton::clicked, this, &CAudioControllerDlg::OnBrowse);
  // textEdited fires only for the person's own typing. The setText calls in OnRecord and OnBrowse
  // do not trigger it, so those two reopen the device themselves.
  connect(m_pFile, &QLineEdit::textEdited, this, &CAudioControllerDlg::OnFileEdited);
  connect(buttons, &QDialogButtonBox::accepted, this, &CAudioControllerDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CAudioControllerDlg::reject);

  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(CAudioControllerState::kTimerMs);
  connect(m_pTimer, &QTimer::timeout, this, &CAudioControllerDlg::OnTimer);
}

// Covers a dialog destroyed without OK or Cancel. The timer is a child that the base class deletes
// later, so Finish can still use it here.
CAudioControllerDlg::~CAudioControllerDlg() {
  Finish();
}

void CAudioControllerDlg::SetBrowse(const std::string& folder, const std::string& title) {
  m_strBrowseFolder = folder;
  m_strBrowseTitle = title;
}

void CAudioControllerDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events can come more than once, for example after the window was minimised. An existing
  // device is kept, and an accepted dialog, whose result() is not 0, does not open a new one.
  if (m_pWave || result() != 0)
    return;
  m_pWave = std::make_unique<CMciWave>(m_strTarget);
  connect(m_pWave.get(), &CMciWave::DeviceFailed, this, [this](bool recording, const QString& detail) {
    // A recording that breaks off midway is handled like Stop, not like OnRecordFailed: m_state
    // still counts a recording as made, because the part already captured stays in the file.
    if (recording)
      m_state.OnStop();
    m_pBrowse->setEnabled(m_state.IsBrowseEnabled());
    Show(m_dialogs, SoundDeviceErrorMessage(recording, detail.toStdString()));
  });
  m_pTimer->start();
  // Fills the fields at once instead of leaving them blank for the first 250 ms.
  OnTimer();
}

void CAudioControllerDlg::OnTimer() {
  if (!m_pWave)
    return;
  const int limit = m_settings.GetMaxRecordDuration();
  const CAudioTick tick =
      m_state.Tick(m_pWave->GetLength(), m_pWave->GetPosition(), m_pWave->IsStopped(), limit);
  m_pLength->setText(QString::fromStdString(tick.m_strLength));
  // The range has to be set before the value, because a slider clamps its value to the current
  // range: with the old range 1 to 1, position 3 of a 5 second sound would show as 1. For an empty
  // sound the maximum 0 is below the minimum 1, and Qt then uses 1 for both.
  m_pSlider->setRange(tick.m_nSliderMin, tick.m_nSliderMax);
  m_pPosition->setText(QString::fromStdString(tick.m_strPosition));
  m_pSlider->setValue(tick.m_nSliderPos);
  if (tick.m_bRewind)
    m_pWave->Rewind();
  if (tick.m_bStop)
    m_pWave->Stop();
}

void CAudioControllerDlg::OnPlay() {
  m_pBrowse->setEnabled(true);
  m_state.OnPlay();
  // False means playback could not start at all. An error that the player meets later arrives
  // through DeviceFailed instead. A file with nothing in it counts as success and stays silent.
  if (m_pWave && !m_pWave->Play())
    ShowFailure(false);
}

void CAudioControllerDlg::OnStop() {
  m_state.OnStop();
  m_pBrowse->setEnabled(true);
  if (m_pWave)
    m_pWave->Stop();
}

void CAudioControllerDlg::OnRecord() {
  if (!m_pWave)
    return;
  m_state.OnRecord();
  // Recording goes to m_strTarget, whatever Browse or typing has put in the File box, so the box
  // is set back to show the file that will be written.
  m_pFile->setText(QString::fromStdString(m_strTarget));
  ReopenOn(m_pFile->text().toStdString(), true);
  m_pFile->show();
  m_pBrowse->setEnabled(false);
  const int limit = m_settings.GetMaxRecordDuration();
  // The message comes before Record(), so nothing is captured until this call has returned.
  Show(m_dialogs, RecordingLimitsMessage(m_settings.GetMaxFrameAudioSize(), limit));
  // The limit is in seconds and the device wants milliseconds: 30 becomes 30000, while 0 or -1
  // becomes 0, which means no limit. The product is computed in 64 bits because an int would
  // overflow above 2147483 seconds.
  m_pWave->SetRecordLimitMs(limit >= 1 ? std::int64_t{limit} * 1000 : 0);
  if (!m_pWave->Record()) {
    // Takes back the OnRecord call above, so a failed attempt does not count as a recording when
    // OK works out its answer.
    m_state.OnRecordFailed();
    m_pBrowse->setEnabled(true);
    ShowFailure(true);
  }
}

void CAudioControllerDlg::OnBrowse() {
  // path goes in as the place to start and comes back as the chosen file. Without a browse folder
  // the picker starts from the File box and is titled "Open".
  std::string path =
      m_strBrowseFolder.empty() ? m_pFile->text().toStdString() : AddBackslash(m_strBrowseFolder);
  const std::string title = m_strBrowseFolder.empty() ? std::string("Open") : m_strBrowseTitle;
  if (!m_dialogs.ChooseOpenFile(title, FileDialogFilter(ResourceString(58)), path))
    return;
  // Reopening measures the file, and a file that is not WAV is read whole for that, so the wait
  // cursor stays until the function returns.
  CWaitCursor wait(m_dialogs);
  m_pFile->setText(QString::fromStdString(path));
  ReopenOn(path, true);
}

void CAudioControllerDlg::OnFileEdited(const QString& text) {
  // Typing goes through names that are not files yet: none of them is made.
  ReopenOn(text.toStdString(), false);
}

// Points the device at another file. Close has to come first: it ends any recording into the old
// file and makes the player drop its source, so the next Play loads the new path. Open then
// measures the new file.
void CAudioControllerDlg::ReopenOn(const std::string& path, bool create) {
  if (!m_pWave)
    return;
  m_pWave->Close();
  m_pWave->SetFile(path, create);
  m_pWave->Open();
}

// Callers must have a device: m_pWave is used here without a check. The text comes from the last
// Play or Record call, so call this before starting another.
void CAudioControllerDlg::ShowFailure(bool recording) {
  if (m_pWave->LastFailureWasNoDevice())
    Show(m_dialogs, NoSoundDeviceMessage(recording));
  else
    Show(m_dialogs, SoundDeviceErrorMessage(recording, m_pWave->GetError()));
}

void CAudioControllerDlg::accept() {
  m_strTarget = m_pFile->text().toStdString();
  const int limit = m_settings.GetMaxRecordDuration();
  // Returning without Finish keeps the device and the timer running, so the person can record
  // again or choose another file.
  if (m_pWave && CAudioControllerState::IsTooLong(m_pWave->GetLength(), limit)) {
    Show(m_dialogs, RecordingTooLongMessage(limit));
    return;
  }
  // Ends a recording that is still running, so the file is complete before the caller gets its
  // path.
  if (m_pWave)
    m_pWave->Save();
  // Set before QDialog::accept, which ends the modal loop and lets the caller read the answer.
  m_bResult = m_state.Result(m_strTarget);
  Finish();
  QDialog::accept();
}

// m_strTarget is left alone here. A running recording is still finished into its file when the
// device goes; deleting that file is left to the caller.
void CAudioControllerDlg::reject() {
  m_bResult = false;
  Finish();
  QDialog::reject();
}

// Stops the timer before the device goes, so no tick finds it half closed. Destroying the device
// stops playback or recording and closes the file. A second call does nothing, which matters
// because the destructor calls this again after OK or Cancel.
void CAudioControllerDlg::Finish() {
  m_pTimer->stop();
  m_pWave.reset();
}
