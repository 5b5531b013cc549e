/*
 * Moves the account entries between the widgets and the stored settings, asks the service whether
 * it answers, and removes a saved password. Load fills the fields; Validate and Write each read
 * them afresh through ValuesOf. A service check runs on a worker thread that touches no widget: it
 * shares only a cancel flag and an outcome object with the page, and CheckDone brings the result
 * back on the page's own thread. m_pCancelCheck both marks a running check and tells it from
 * another one. ForgetPassword works on the entries as typed and takes effect without waiting for
 * OK.
 */
#include "shell/OptionsAccountPage.h"

#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "publish/HttpPoster.h"
#include "publish/ServiceAddress.h"
#include "publishstep/ServiceKeyring.h"
#include "qtcommon/FieldLabel.h"
#include "shell/AccountValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <chrono>

namespace {
// The size goes along with the pointer, because a string_view need not end in a null.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Titles each message box of this page: string 25 with the page's name filled in.
std::string Caption() {
  return FormatText(ResourceString(25), {"Account"});
}

// A check is a quick question: a service that says nothing for this long does not answer.
constexpr std::chrono::seconds kCheckConnectTime{10};
constexpr std::chrono::seconds kCheckSilence{20};
} // namespace

COptionsAccountPage::COptionsAccountPage(IUserDialogs& dialogs, QWidget* parent)
    : COptionsPage(parent), m_dialogs(dialogs) {
  // The sheet labels this tab with kAccountPageTitle, not with this title.
  setWindowTitle(QStringLiteral("Account"));
  auto* layout = new QVBoxLayout(this);

  auto* account = new QGroupBox(Q(kAccountGroup), this);
  auto* accountGrid = new QGridLayout(account);
  auto* explanation = new QLabel(Q(kAccountExplanation), account);
  explanation->setWordWrap(true);
  accountGrid->addWidget(explanation, 0, 0, 1, 2);
  m_pUserId = new QLineEdit(account);
  // The limit holds for setText as well as for typing, so Load too shows at most 64 characters.
  m_pUserId->setMaxLength(64);
  m_pEmail = new QLineEdit(account);
  accountGrid->addWidget(FieldLabel(Q(kUserIdLabel), m_pUserId, account), 1, 0);
  accountGrid->addWidget(m_pUserId, 1, 1);
  accountGrid->addWidget(FieldLabel(Q(kEmailLabel), m_pEmail, account), 2, 0);
  accountGrid->addWidget(m_pEmail, 2, 1);
  m_pForget = new QPushButton(Q(kForgetButton), account);
  auto* forgetRow = new QHBoxLayout;
  forgetRow->addStretch(1);
  forgetRow->addWidget(m_pForget);
  accountGrid->addLayout(forgetRow, 3, 0, 1, 2);
  layout->addWidget(account);

  auto* service = new QGroupBox(Q(kServiceGroup), this);
  auto* serviceGrid = new QGridLayout(service);
  auto* addressExplanation = new QLabel(Q(kAddressExplanation), service);
  addressExplanation->setWordWrap(true);
  serviceGrid->addWidget(addressExplanation, 0, 0, 1, 3);
  m_pAddress = new QLineEdit(service);
  m_pAddress->setMinimumWidth(240);
  m_pCheck = new QPushButton(Q(kCheckButton), service);
  serviceGrid->addWidget(FieldLabel(Q(kAddressLabel), m_pAddress, service), 1, 0);
  serviceGrid->addWidget(m_pAddress, 1, 1);
  serviceGrid->addWidget(m_pCheck, 1, 2);
  m_pResult = new QLabel(service);
  m_pResult->setWordWrap(true);
  // Lets the user copy the answer, with the mouse or from the keyboard.
  m_pResult->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_pResult->setAccessibleName(Q(kCheckResultName));
  serviceGrid->addWidget(m_pResult, 2, 0, 1, 3);
  layout->addWidget(service);

  auto* publishing = new QGroupBox(Q(kPublishingGroup), this);
  auto* publishingLayout = new QVBoxLayout(publishing);
  m_pPublishVideo = new QCheckBox(Q(kPublishVideoLabel), publishing);
  m_pPublishVideo->setAccessibleName(Q(kPublishVideoName));
  auto* videoExplanation = new QLabel(Q(kPublishVideoExplanation), publishing);
  videoExplanation->setWordWrap(true);
  publishingLayout->addWidget(m_pPublishVideo);
  publishingLayout->addWidget(videoExplanation);
  layout->addWidget(publishing);
  layout->addStretch(1);

  connect(m_pCheck, &QPushButton::clicked, this, &COptionsAccountPage::CheckService);
  connect(m_pForget, &QPushButton::clicked, this, &COptionsAccountPage::ForgetPassword);
  // A result says nothing about an address typed since.
  connect(m_pAddress, &QLineEdit::textEdited, this, [this] {
    // During a check the label holds the checking text, which stays until CheckDone replaces it.
    if (!IsChecking())
      m_pResult->clear();
  });
}

// Only raises the flag and does not wait for the worker. The worker's function holds its own
// references to the flag and the outcome, so both outlive the page.
COptionsAccountPage::~COptionsAccountPage() {
  if (m_pCancelCheck)
    m_pCancelCheck->store(true);
}

// setText does not raise textEdited, so filling the address here does not run the slot that clears
// the check result.
void COptionsAccountPage::Load() {
  const CAccountValues values = ReadAccountValues(CRegistrySettings());
  m_pUserId->setText(QString::fromStdString(values.m_strUserId));
  m_pEmail->setText(QString::fromStdString(values.m_strEmail));
  m_pAddress->setText(QString::fromStdString(values.m_strAddress));
  m_pPublishVideo->setChecked(PublishVideoChecked(CRegistrySettings().GetPublishVideo()));
}

namespace {
// Takes the entries exactly as typed, blanks included; ForgetPassword strips the user id itself.
CAccountValues ValuesOf(const QLineEdit* userId, const QLineEdit* email, const QLineEdit* address) {
  return {userId->text().toStdString(), email->text().toStdString(), address->text().toStdString()};
}
} // namespace

// Reports one refused field at a time. Plain HTTP addresses pass only when the stored setting is
// exactly 1.
bool COptionsAccountPage::Validate() {
  const CAccountCheck check = CheckAccountValues(ValuesOf(m_pUserId, m_pEmail, m_pAddress),
                                                 CRegistrySettings().GetAllowPlainHttp() == 1);
  if (check.m_eField == EAccountField::kNone)
    return true;
  m_dialogs.ShowMessage(Caption(), check.m_strText, IUserDialogs::EIcon::kError);
  // Whatever is neither the user id nor the e-mail address falls to the address field.
  QLineEdit* field = check.m_eField == EAccountField::kUserId  ? m_pUserId
                     : check.m_eField == EAccountField::kEmail ? m_pEmail
                                                               : m_pAddress;
  // Focus moves after the message is shown, and the selected text is replaced by the next thing
  // typed.
  field->setFocus();
  field->selectAll();
  return false;
}

// Does no checking of its own: COptionsSheet::accept calls Validate on the loaded pages before it
// writes any.
void COptionsAccountPage::Write() {
  CRegistrySettings settings;
  WriteAccountValues(settings, ValuesOf(m_pUserId, m_pEmail, m_pAddress));
  settings.SetPublishVideo(PublishVideoValue(m_pPublishVideo->isChecked()));
}

// Returns while the worker is still busy; the end of the check is told by CheckEnded. The button
// is disabled meanwhile, but a direct call can still come in, hence the test for a running check.
void COptionsAccountPage::CheckService() {
  if (IsChecking())
    return;
  std::string requestUrl, why;
  // A refused address ends the check before any thread exists, and CheckEnded(false) is emitted
  // inside this call, so a listener has to be connected beforehand.
  if (!ParseServiceAddress(m_pAddress->text().toStdString(), CRegistrySettings().GetAllowPlainHttp() == 1,
                           requestUrl, why)) {
    m_pResult->setText(QString::fromStdString(why));
    emit CheckEnded(false);
    return;
  }
  m_pCheck->setEnabled(false);
  m_pResult->setText(QString::fromStdString(CheckingText(ServiceAddressText(requestUrl))));
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  m_pCancelCheck = cancel;
  // The worker writes the outcome and the page reads it only after the thread has finished, so it
  // needs no lock.
  auto outcome = std::make_shared<CServiceCheck>();
  // Everything is captured by value and the thread gets no parent, so destroying the page destroys
  // nothing the worker uses.
  QThread* worker = QThread::create([requestUrl, cancel, outcome] {
    CHttpPoster poster;
    poster.SetTimeouts(kCheckConnectTime, kCheckSilence);
    // Lets a store made on the page's thread reach the poster on the worker's thread.
    poster.SetCancel([cancel] { return cancel->load(); });
    *outcome = CheckServiceAnswers(requestUrl, poster);
  });
  // The thread outlives the page when the sheet closes during a check: it is told to stop and
  // goes when it has.
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  // Naming the page as context makes the slot run on the page's thread, and Qt drops the
  // connection when the page is destroyed.
  QPointer<COptionsAccountPage> page(this);
  connect(worker, &QThread::finished, this, [page, cancel, outcome] {
    // Compares the pointers, not the flags' values: a result counts only if the page still holds
    // the flag this check began with.
    if (page && page->m_pCancelCheck == cancel)
      page->CheckDone(outcome->m_bAnswers, QString::fromStdString(outcome->m_strText));
  });
  // Started after both connections are made, so that even a check that ends at once is noticed.
  worker->start();
}

void COptionsAccountPage::CheckDone(bool answers, const QString& text) {
  // Cleared before CheckEnded is emitted, so a listener finds IsChecking() false and may start the
  // next check right away.
  m_pCancelCheck.reset();
  m_pCheck->setEnabled(true);
  m_pResult->setText(text);
  emit CheckEnded(answers);
}

void COptionsAccountPage::ForgetPassword() {
  const CAccountValues values = ValuesOf(m_pUserId, m_pEmail, m_pAddress);
  // An id made of blanks alone becomes empty here and is turned away below.
  const std::string userId(WithoutSurroundingBlanks(values.m_strUserId));
  std::string requestUrl, why;
  // Plain HTTP is accepted whatever the setting says, as the address here only names the keyring
  // entry and fills in the messages.
  if (!ParseServiceAddress(values.m_strAddress, true, requestUrl, why)) {
    m_dialogs.ShowMessage(Caption(), why, IUserDialogs::EIcon::kError);
    m_pAddress->setFocus();
    return;
  }
  const std::string address = ServiceAddressText(requestUrl);
  if (userId.empty()) {
    m_dialogs.ShowMessage(Caption(), ForgetPasswordText(EForgetResult::kNoUserId, userId, address),
                          IUserDialogs::EIcon::kWarning);
    m_pUserId->setFocus();
    return;
  }
  // Made on first use and kept for later presses; a keyring given through SetKeyring is used
  // instead and stays its owner's.
  if (m_pKeyring == nullptr) {
    m_pOwnKeyring = std::make_unique<CServiceKeyring>();
    m_pKeyring = m_pOwnKeyring.get();
  }
  const CServiceKeyring::EResult result = m_pKeyring->Remove(KeyringAccount(userId, requestUrl));
  // Any result other than done or not found is shown as a keyring that could not be used, with a
  // warning icon and the reason from Why().
  const EForgetResult forget = result == CServiceKeyring::EResult::kDone       ? EForgetResult::kForgotten
                               : result == CServiceKeyring::EResult::kNotFound ? EForgetResult::kNothingSaved
                                                                               : EForgetResult::kNoKeyring;
  m_dialogs.ShowMessage(Caption(), ForgetPasswordText(forget, userId, address, m_pKeyring->Why()),
                        forget == EForgetResult::kNoKeyring ? IUserDialogs::EIcon::kWarning
                                                            : IUserDialogs::EIcon::kInformation);
}
