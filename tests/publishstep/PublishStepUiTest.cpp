// Steps 3 and 4 as a person uses them, on Qt's offscreen platform: publishing the open album to
// a real hosting service started on a free loopback port and to a folder, with the destination
// and password dialogs answered as a person would; a wrong password, an unreachable service, a
// folder that cannot be written and a cancel each leave the album as it was; the e-mail to
// friends written by the service into its mail folder. The desktop here has no keyring
// service: the password is asked for each time, and the dialog says so.
#include "DesktopFixture.h"
#include "HostdProcess.h"
#include "ModalAnswers.h"
#include "ProjectSnapshot.h"
#include "QtControls.h"
#include "TestAlbum.h"
#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "model/WizardDoc.h"
#include "platform/ProgramPath.h"
#include "platform/RegistrySettings.h"
#include "publish/ServiceTexts.h"
#include "publishstep/PasswordDlg.h"
#include "publishstep/PublishWorkers.h"
#include "publishstep/ServiceKeyring.h"
#include "wizard/FlashWizardDone.h"
#include "wizard/FlashWizardPublish.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/WizardView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// Under the leak checker: what the keyring's libraries below QtKeychain (libsecret, GLib's bus
// connection) keep until the process ends is theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libsecret-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:"
         "libqt6keychain.so\n";
}

namespace {

constexpr const char* kPassword = "a good password";
constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The destination dialog: the choice clicked, then OK (or Cancel).
CModalAnswers::Answer Destination(const char* choice, bool ok = true) {
  return [choice, ok](QWidget* dialog) {
    if (dialog->accessibleName() != "Publish")
      return false;
    if (auto* button = FindControlOrNull<QRadioButton>(dialog, choice))
      button->click();
    FindControl<QPushButton>(dialog, ok ? "OK" : "Cancel")->click();
    return true;
  };
}

// The password dialog: the password typed, then OK; its note kept.
CModalAnswers::Answer Password(std::string password, std::string* note = nullptr) {
  return [password, note](QWidget* dialog) {
    if (dialog->accessibleName() != "Account Password")
      return false;
    if (note != nullptr)
      *note = FindControl<QLabel>(dialog, "Note")->text().toStdString();
    QTest::keyClicks(FindControl<QLineEdit>(dialog, "Password"), QString::fromStdString(password));
    FindControl<QPushButton>(dialog, "OK")->click();
    return true;
  };
}

class PublishStepUiTest : public ::testing::Test {
protected:
  PublishStepUiTest() {
    std::filesystem::create_directories(m_env.m_dir.Path("program"));
    std::filesystem::create_directories(m_env.m_dir.Path("hostd"));
    std::filesystem::copy_file(ProgramDataFile("FlashPublication.xml"),
                               m_env.m_dir.Path("program/FlashPublication.xml"));
    std::filesystem::copy_file(ProgramDataFile("FLTemp.htm"), m_env.m_dir.Path("program/FLTemp.htm"));
    std::ofstream(m_env.m_dir.Path("program/slidewright-player")) << "#!/bin/sh\n";
    std::filesystem::permissions(m_env.m_dir.Path("program/slidewright-player"),
                                 std::filesystem::perms::owner_all);
    EXPECT_TRUE(AddHostdAccount(HostData(), "ann", kPassword));
  }

  std::string HostData() const { return m_env.m_dir.Path("hostd"); }

  // The settings (with the account given), the document with an album of one picture page saved
  // as Trip.sdw, and the wizard on step 3 once it has measured the movie.
  void Open(const std::string& requestUrl,
            const std::string& account = "UserName=ann\nUserEmail=ann@example.org\n") {
    // No video beside a movie published to a folder: the publisher's tests and the desktop walk
    // make one; here it would only add seconds to every folder publication.
    WriteTestSettings(m_env.SettingsFile(), "ProgramPath=" + m_env.m_dir.Path("program") + "\n" + account +
                                                "ServiceRequestUrl=" + requestUrl + "\nWorkingFolder=" +
                                                m_env.m_dir.Path() + "\nPublishVideo=0\n");
    m_pDoc = std::make_unique<CWizardDoc>(m_dialogs);
    CSDAData& data = m_pDoc->GetData();
    data.m_strAlbumName = "Trip";
    ASSERT_NE(AddPicturePage(data, m_env.m_dir.Path("photo.jpg"), 80, 60, kQuarters), nullptr);
    m_dialogs.m_strChosen = m_env.m_dir.Path("Trip.sdw");
    ASSERT_TRUE(m_pDoc->DoSave({}, true)) << (m_dialogs.m_messages.empty() ? "" : m_dialogs.m_messages[0]);
    m_pView = std::make_unique<CWizardView>(*m_pDoc);
    m_pDoc->SetView(m_pView.get());
    m_before = CProjectSnapshot(data);
    m_pView->resize(640, 560);
    m_pView->show();
    m_pPublish = qobject_cast<CFlashWizardPublish*>(Sheet().Page(2));
    m_pDone = qobject_cast<CFlashWizardDone*>(Sheet().Page(3));
    ASSERT_NE(m_pPublish, nullptr);
    ASSERT_NE(m_pDone, nullptr);
    m_pPublish->SetDialogs(&m_dialogs);
    m_pDone->SetDialogs(&m_dialogs);
    QObject::connect(m_pPublish, &CFlashWizardPublish::ToggleFileCommands,
                     [this] { m_bFileCommandsOff = !m_bFileCommandsOff; });
    QObject::connect(m_pPublish, &CFlashWizardPublish::OpenWebPage,
                     [this](const QString& page) { m_opened.push_back(page.toStdString()); });
    ShowStep3();
  }

  // Shows step 3 and waits for its movie's size: Back and Next stay locked meanwhile.
  void ShowStep3() {
    QSignalSpy measured(m_pPublish, &CFlashWizardPublish::SizeMeasured);
    Sheet().SetActivePage(2);
    if (m_pPublish->State() == EPublishStepState::kMeasuring) {
      EXPECT_EQ(Sheet().WizardButtons(), 0);
      EXPECT_TRUE(m_bFileCommandsOff);
      ASSERT_TRUE(measured.wait(120000));
    }
    ASSERT_EQ(m_pPublish->State(), EPublishStepState::kReady);
    EXPECT_EQ(Sheet().WizardButtons(), 3);
    EXPECT_FALSE(m_bFileCommandsOff);
    EXPECT_EQ(m_pPublish->StatusText(), "Ready to Publish.");
  }

  // Clicks Publish with the modal dialogs answered, and waits for the publication's end.
  void PublishWith(std::vector<CModalAnswers::Answer> answers) {
    CModalAnswers modal(std::move(answers));
    QSignalSpy ended(m_pPublish, &CFlashWizardPublish::PublicationEnded);
    bool lockedWhileWorking = false;
    const QMetaObject::Connection started =
        QObject::connect(m_pPublish, &CFlashWizardPublish::PublicationStarted, [this, &lockedWhileWorking] {
          lockedWhileWorking = Sheet().WizardButtons() == 0 && !Sheet().CancelButton()->isEnabled() &&
                               m_bFileCommandsOff &&
                               FindControl<QPushButton>(m_pPublish, "Cancel")->isEnabled();
        });
    QTest::mouseClick(FindControl<QPushButton>(m_pPublish, "Publish"), Qt::LeftButton);
    const bool workerStarted = lockedWhileWorking || m_pPublish->State() == EPublishStepState::kPublishing;
    if (workerStarted || m_pPublish->Worker() != nullptr) {
      EXPECT_TRUE(ended.count() > 0 || ended.wait(120000));
    }
    QObject::disconnect(started);
    EXPECT_TRUE(modal.AllAnswered());
    if (workerStarted) {
      EXPECT_TRUE(lockedWhileWorking) << "Back, Next, the wizard's Cancel and the file commands are off";
    }
    EXPECT_FALSE(m_bFileCommandsOff);
  }

  ::testing::AssertionResult AlbumUnchanged() { return m_before.Same(m_pDoc->GetData()); }
  std::size_t StoredMovies() const {
    std::size_t count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(HostData() + "/tours", ec))
      count += entry.path().extension() == ".swf" || entry.is_directory() ? 1 : 0;
    return count;
  }
  CFlashWizardSheet& Sheet() { return *m_pView->Sheet(); }

  CDesktopEnvironment m_env;
  CScopedEnv m_noKeyring{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
  CTestDialogs m_dialogs;
  std::unique_ptr<CWizardDoc> m_pDoc;
  std::unique_ptr<CWizardView> m_pView;
  CFlashWizardPublish* m_pPublish = nullptr;
  CFlashWizardDone* m_pDone = nullptr;
  CProjectSnapshot m_before;
  bool m_bFileCommandsOff = false;
  std::vector<std::string> m_opened;
};

TEST_F(PublishStepUiTest, PublishesToTheServiceAfterAWrongPasswordAndSendsToFriends) {
  CHostdProcess host(HostData());
  ASSERT_TRUE(host.Started()) << host.Log();
  ASSERT_NO_FATAL_FAILURE(Open(host.RequestUrl()));
  EXPECT_NE(m_pPublish->SummaryText().toStdString().find("File Size: \t\t"), std::string::npos);
  EXPECT_EQ(m_pPublish->SummaryText().toStdString().find("Calculating file size..."), std::string::npos);

  // A wrong password: the service refuses, step 4 shows its code, the album keeps it as its last
  // result (one command) and nothing else changes.
  std::string note;
  PublishWith({Destination("Publish to Korvel"), Password("not the password", &note)});
  EXPECT_EQ(note, CPasswordDlg::kNoKeyringNote);
  ASSERT_EQ(Sheet().ActiveIndex(), 3);
  ASSERT_FALSE(m_dialogs.m_messages.empty());
  EXPECT_EQ(
      m_dialogs.m_messages.back().rfind("Publication Error: Error Publishing.\n\nStatus Code: 200\n", 0), 0u)
      << m_dialogs.m_messages.back();
  // (the box shows each CR LF as one line break)
  EXPECT_EQ(m_pDone->ResultBox()->toPlainText().toStdString(),
            "Publication completed with the following status:\n\nPublication Failed!, Error Code is 200.");
  EXPECT_TRUE(m_pDone->UrlBox()->text().isEmpty());
  EXPECT_EQ(m_pDoc->GetData().m_strPublishStatus, "200");
  EXPECT_EQ(m_pDoc->UndoName(), "Publish");
  EXPECT_TRUE(m_pDoc->IsModified());
  m_pDoc->Undo();
  EXPECT_TRUE(AlbumUnchanged());
  m_pDoc->Redo();
  EXPECT_EQ(StoredMovies(), 0u);
  // Saved and opened again, the album's step 4 still shows the refusal.
  ASSERT_TRUE(m_pDoc->Save());
  ASSERT_TRUE(m_pDoc->OpenProject(m_env.m_dir.Path("Trip.sdw")));
  ASSERT_NO_FATAL_FAILURE(ShowStep3());
  QTest::mouseClick(Sheet().NextButton(), Qt::LeftButton);
  ASSERT_EQ(Sheet().ActiveIndex(), 3);
  EXPECT_EQ(m_pDone->ResultBox()->toPlainText().toStdString(),
            "Publication completed with the following status:\n\nPublication Failed!, Error Code is 200.");
  EXPECT_TRUE(m_pDone->UrlBox()->text().isEmpty());
  // Nothing published, so nothing to send.
  m_dialogs.m_messages.clear();
  m_pDone->Send();
  ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
  EXPECT_EQ(m_dialogs.m_messages[0], "Send Presentation: No presentation to send, please make sure you have "
                                     "successfully published a presentation.");

  // Back on step 3 the password is asked for again (no keyring), and now it is right.
  QTest::mouseClick(Sheet().BackButton(), Qt::LeftButton);
  ASSERT_EQ(Sheet().ActiveIndex(), 2);
  ASSERT_NO_FATAL_FAILURE(ShowStep3());
  m_dialogs.m_messages.clear();
  FindControl<QCheckBox>(m_pPublish, "Receive Email Presentation")->setChecked(true);
  PublishWith({Destination("Publish to Korvel"), Password(kPassword)});
  ASSERT_EQ(Sheet().ActiveIndex(), 3) << host.Log();
  const CSDAData& data = m_pDoc->GetData();
  EXPECT_EQ(data.m_strPublishStatus, "0");
  ASSERT_TRUE(data.m_strPresentationUrl.starts_with(host.BaseUrl() + "/tours/")) << data.m_strPresentationUrl;
  EXPECT_FALSE(data.m_strTourId.empty());
  EXPECT_EQ(data.m_strRecipients, "ann@example.org") << "the copy to the account holder";
  EXPECT_EQ(m_pDoc->UndoName(), "Publish");
  EXPECT_EQ(m_pPublish->StatusText(), "Email sent and publication complete!");
  EXPECT_EQ(m_pPublish->ProgressValue(), 100);
  EXPECT_EQ(m_dialogs.m_messages,
            std::vector<std::string>{"Slidewright - - Send Presentation: Your presentation has been "
                                     "successfully sent to ann@example.org."});
  EXPECT_EQ(m_pDone->UrlBox()->text().toStdString(), data.m_strPresentationUrl);
  EXPECT_NE(m_pDone->ResultBox()->toPlainText().toStdString().find("Successful."), std::string::npos);
  EXPECT_NE(m_pDone->ResultBox()->toPlainText().toStdString().find(data.m_strHtmlCode), std::string::npos);
  EXPECT_EQ(StoredMovies(), 1u);

  // Send: the service writes one message to each friend; the album keeps them and is saved.
  m_dialogs.m_messages.clear();
  QSignalSpy sent(m_pDone, &CFlashWizardDone::SendEnded);
  m_pDone->RecipientsBox()->setText("eve@example.org;bob@example.net");
  QTest::mouseClick(FindControl<QPushButton>(m_pDone, "Send"), Qt::LeftButton);
  ASSERT_TRUE(sent.wait(120000));
  EXPECT_TRUE(sent.at(0).at(0).toBool());
  EXPECT_EQ(
      m_dialogs.m_messages,
      std::vector<std::string>{"Slidewright - - Send Presentation: Your presentation has been successfully "
                               "sent to eve@example.org;bob@example.net."});
  const std::vector<std::string> mails = WaitForMailFiles(HostData() + "/mail", 3);
  ASSERT_EQ(mails.size(), 3u) << host.Log();
  std::string all;
  for (const std::string& mail : mails)
    all += mail;
  EXPECT_NE(all.find("To: eve@example.org\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("To: bob@example.net\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("To: ann@example.org\r\n"), std::string::npos) << all;
  EXPECT_FALSE(m_pDoc->IsModified());
  CSDAData saved;
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(m_env.m_dir.Path("Trip.sdw"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_TRUE(ReadProjectBytes(bytes, saved));
  EXPECT_EQ(saved.m_strRecipients, "eve@example.org;bob@example.net");
  EXPECT_EQ(saved.m_strTourId, data.m_strTourId);

  // Finish: the album was saved, so a new one starts without a question, on step 1.
  QTest::mouseClick(Sheet().FinishButton(), Qt::LeftButton);
  EXPECT_EQ(Sheet().ActiveIndex(), 0);
  EXPECT_TRUE(m_dialogs.m_questions.empty());
  EXPECT_EQ(m_pDoc->GetData().m_strTourId, "");
}

TEST_F(PublishStepUiTest, WithoutAnAccountThePreferencesAreOfferedAndThePublicationGoesOnWithIt) {
  CHostdProcess host(HostData());
  ASSERT_TRUE(host.Started()) << host.Log();
  ASSERT_NO_FATAL_FAILURE(Open(host.RequestUrl(), "UserName=\n"));
  int opened = 0;
  QObject::connect(m_pPublish, &CFlashWizardPublish::OpenAccountPreferences, [&opened] {
    ++opened;
    CRegistrySettings().SetUserName("ann"); // what the preferences' Account page writes on OK
  });
  // Cancelled: the preferences stay closed and nothing is published.
  m_dialogs.m_answers = {IUserDialogs::EAnswer::kNo};
  PublishWith({Destination("Publish to Korvel")});
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(m_dialogs.m_questions.size(), 1u);
  EXPECT_EQ(m_dialogs.LastCaption(), "Slidewright - Publication Error");
  EXPECT_NE(m_dialogs.m_questions[0].find("Press OK to enter them in Preferences, on the Account page."),
            std::string::npos)
      << m_dialogs.m_questions[0];
  EXPECT_EQ(m_pPublish->State(), EPublishStepState::kReady);
  EXPECT_EQ(m_pPublish->StatusText(), "Ready to Publish.");
  EXPECT_EQ(StoredMovies(), 0u);
  EXPECT_TRUE(AlbumUnchanged());

  // OK: the preferences open, and the account entered there serves the publication at once.
  m_dialogs.m_answers = {IUserDialogs::EAnswer::kYes};
  PublishWith({Destination("Publish to Korvel"), Password(kPassword)});
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(Sheet().ActiveIndex(), 3) << host.Log();
  EXPECT_EQ(m_pDoc->GetData().m_strPublishStatus, "0");
  EXPECT_EQ(StoredMovies(), 1u);
}

// Step 4's Send, like Publish, offers the Account page when the account has gone from the
// settings since, and goes on with what is entered there.
TEST_F(PublishStepUiTest, WithoutAnAccountSendOffersThePreferencesAndGoesOnWithIt) {
  CHostdProcess host(HostData());
  ASSERT_TRUE(host.Started()) << host.Log();
  ASSERT_NO_FATAL_FAILURE(Open(host.RequestUrl()));
  PublishWith({Destination("Publish to Korvel"), Password(kPassword)});
  ASSERT_EQ(Sheet().ActiveIndex(), 3) << host.Log();
  ASSERT_EQ(m_pDoc->GetData().m_strPublishStatus, "0");
  CRegistrySettings().SetUserName(""); // the account taken out of the settings since
  int opened = 0;
  QObject::connect(m_pDone, &CFlashWizardDone::OpenAccountPreferences, [&opened] {
    ++opened;
    CRegistrySettings().SetUserName("ann"); // what the preferences' Account page writes on OK
  });
  QSignalSpy sent(m_pDone, &CFlashWizardDone::SendEnded);
  m_pDone->RecipientsBox()->setText("eve@example.org");

  // Cancelled: the preferences stay closed and the service is not asked.
  m_dialogs.m_messages.clear();
  m_dialogs.m_questions.clear();
  m_dialogs.m_answers = {IUserDialogs::EAnswer::kNo};
  m_pDone->Send();
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(m_dialogs.m_questions.size(), 1u);
  EXPECT_EQ(m_dialogs.LastCaption(), "Slidewright - Send Presentation");
  EXPECT_NE(m_dialogs.m_questions[0].find("Press OK to enter them in Preferences, on the Account page."),
            std::string::npos)
      << m_dialogs.m_questions[0];
  EXPECT_TRUE(m_dialogs.m_messages.empty());
  EXPECT_FALSE(m_pDone->IsSending());
  EXPECT_EQ(sent.count(), 0);

  // OK: the preferences open, and the account entered there sends at once.
  m_dialogs.m_answers = {IUserDialogs::EAnswer::kYes};
  m_pDone->Send();
  EXPECT_EQ(opened, 1);
  ASSERT_TRUE(sent.count() > 0 || sent.wait(120000));
  EXPECT_TRUE(sent.at(0).at(0).toBool()) << (m_dialogs.m_messages.empty() ? "" : m_dialogs.m_messages.back());
  EXPECT_EQ(
      m_dialogs.m_messages,
      std::vector<std::string>{"Slidewright - - Send Presentation: Your presentation has been successfully "
                               "sent to eve@example.org."});
  EXPECT_EQ(m_pDoc->GetData().m_strRecipients, "eve@example.org");
}

TEST_F(PublishStepUiTest, ACancelWhileTheMovieIsSentKeepsNothingHereOrThere) {
  CHostdProcess host(HostData());
  ASSERT_TRUE(host.Started()) << host.Log();
  ASSERT_NO_FATAL_FAILURE(Open(host.RequestUrl()));
  // The person presses Cancel just as the movie starts on its way.
  const QMetaObject::Connection started =
      QObject::connect(m_pPublish, &CFlashWizardPublish::PublicationStarted, [](CPublishWorker* worker) {
        const std::shared_ptr<std::atomic<bool>> cancel = worker->CancelFlag();
        QObject::connect(
            worker, &CPublishWorker::Stage, worker,
            [cancel](int stage) {
              if (stage == 30)
                cancel->store(true);
            },
            Qt::DirectConnection);
      });
  PublishWith({Destination("Publish to Korvel"), Password(kPassword)});
  QObject::disconnect(started);
  EXPECT_EQ(Sheet().ActiveIndex(), 2);
  EXPECT_EQ(m_pPublish->StatusText(), "Publication Cancelled.");
  EXPECT_EQ(m_pPublish->ProgressValue(), 0);
  EXPECT_EQ(m_pPublish->State(), EPublishStepState::kReady);
  EXPECT_EQ(Sheet().WizardButtons(), 3);
  EXPECT_TRUE(m_dialogs.m_messages.empty()) << m_dialogs.m_messages.front();
  EXPECT_TRUE(AlbumUnchanged());
  EXPECT_FALSE(m_pDoc->IsModified());

  // Cancel pressed before the worker gets going: the status says so at once.
  const QMetaObject::Connection pressed =
      QObject::connect(m_pPublish, &CFlashWizardPublish::PublicationStarted, [this] {
        QTest::mouseClick(FindControl<QPushButton>(m_pPublish, "Cancel"), Qt::LeftButton);
      });
  CModalAnswers modal({Destination("Publish to Korvel"), Password(kPassword)});
  QTest::mouseClick(FindControl<QPushButton>(m_pPublish, "Publish"), Qt::LeftButton);
  QObject::disconnect(pressed);
  EXPECT_TRUE(modal.AllAnswered());
  EXPECT_EQ(m_pPublish->StatusText(), "Publication Cancelled.");
  EXPECT_EQ(m_pPublish->State(), EPublishStepState::kReady);
  EXPECT_TRUE(FindControl<QPushButton>(m_pPublish, "Publish")->isEnabled());
  EXPECT_FALSE(FindControl<QPushButton>(m_pPublish, "Cancel")->isEnabled());
  EXPECT_TRUE(Sheet().CancelButton()->isEnabled());
  EXPECT_FALSE(m_bFileCommandsOff);
  // The cancelled worker's own end changes nothing on the page.
  ASSERT_TRUE(WaitUntil([this] { return m_pPublish->findChildren<CPublishWorker*>().isEmpty(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(m_pPublish->StatusText(), "Publication Cancelled.");
  EXPECT_TRUE(AlbumUnchanged());

  // The service stored neither; a publication that runs to its end is the one it keeps.
  EXPECT_EQ(StoredMovies(), 0u);
  PublishWith({Destination("Publish to Korvel"), Password(kPassword)});
  EXPECT_EQ(Sheet().ActiveIndex(), 3);
  EXPECT_EQ(StoredMovies(), 1u);
}

TEST_F(PublishStepUiTest, FailuresLeaveTheAlbumAsItWasAndSaySo) {
  // No service listens on this port of this machine.
  ASSERT_NO_FATAL_FAILURE(Open("http://127.0.0.1:1/KorvelFlash/ProcessRequest.asp"));
  struct Case {
    const char* what;
    std::vector<CModalAnswers::Answer> answers;
    std::string folder; // the folder the picker gives
    const char* status;
    std::string message; // "" for none
  };
  std::ofstream(m_env.m_dir.Path("a file")) << "not a folder";
  const Case cases[] = {
      {"the destination dialog cancelled",
       {Destination("Publish to Korvel", false)},
       "",
       "Ready to Publish.",
       ""},
      {"the password dialog cancelled",
       {Destination("Publish to Korvel"),
        [](QWidget* dialog) {
          if (dialog->accessibleName() != "Account Password")
            return false;
          FindControl<QPushButton>(dialog, "Cancel")->click();
          return true;
        }},
       "",
       "Ready to Publish.",
       ""},
      {"the folder picker cancelled", {Destination("Publish to Hard Drive")}, "", "Ready to Publish.", ""},
      {"the service cannot be reached",
       {Destination("Publish to Korvel"), Password(kPassword)},
       "",
       "Error Publishing.",
       "Slidewright - Publication Error: " + ConnectionErrorText(12029)},
      {"a folder that cannot be written",
       {Destination("Publish to Hard Drive")},
       m_env.m_dir.Path("a file"),
       "Publication Failed!",
       "Slidewright - Publication Error: The album was not published: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_dialogs.m_messages.clear();
    m_dialogs.m_strFolder = c.folder;
    PublishWith(c.answers);
    EXPECT_EQ(Sheet().ActiveIndex(), 2);
    EXPECT_EQ(m_pPublish->StatusText().toStdString(), c.status);
    EXPECT_EQ(m_pPublish->ProgressValue(), 0);
    EXPECT_EQ(m_pPublish->State(), EPublishStepState::kReady);
    EXPECT_EQ(Sheet().WizardButtons(), 3);
    if (c.message.empty()) {
      EXPECT_TRUE(m_dialogs.m_messages.empty());
    } else {
      ASSERT_EQ(m_dialogs.m_messages.size(), 1u);
      EXPECT_EQ(m_dialogs.m_messages[0].rfind(c.message, 0), 0u) << m_dialogs.m_messages[0];
    }
    EXPECT_TRUE(AlbumUnchanged());
    EXPECT_FALSE(m_pDoc->IsModified());
  }
}

TEST_F(PublishStepUiTest, PublishesToAFolderAndStepFourKnowsItIsNoServiceAddress) {
  ASSERT_NO_FATAL_FAILURE(Open("http://127.0.0.1:1/KorvelFlash/ProcessRequest.asp"));
  m_dialogs.m_strFolder = m_env.m_dir.Path("site");
  std::filesystem::create_directories(m_dialogs.m_strFolder);
  PublishWith({Destination("Publish to Hard Drive")});
  ASSERT_EQ(Sheet().ActiveIndex(), 3) << (m_dialogs.m_messages.empty() ? "" : m_dialogs.m_messages[0]);
  const std::string page = m_env.m_dir.Path("site/Trip/Trip.htm");
  EXPECT_TRUE(std::filesystem::exists(page));
  EXPECT_TRUE(std::filesystem::exists(m_env.m_dir.Path("site/Trip/Trip.swf")));
  EXPECT_EQ(m_opened, std::vector<std::string>{page});
  EXPECT_EQ(m_pDoc->GetData().m_strPresentationUrl, page);
  EXPECT_EQ(m_pDoc->GetData().m_strPublishStatus, "0");
  EXPECT_EQ(m_pPublish->StatusText(), "Publication Complete!");
  EXPECT_EQ(m_pDone->UrlBox()->text().toStdString(), page);
  EXPECT_NE(m_pDone->ResultBox()->toPlainText().toStdString().find("Successful."), std::string::npos);
  // Undo takes the publication's results back in one step.
  EXPECT_TRUE(m_pDoc->IsModified());
  m_pDoc->Undo();
  EXPECT_TRUE(AlbumUnchanged());
  m_pDoc->Redo();

  // Step 4's checks, in their order.
  Sheet().SetActivePage(3);
  const struct {
    const char* recipients;
    std::string message;
  } sends[] = {
      {"eve@example.org",
       "Slidewright - : You need to publish to Korvel in \norder to email your project to friends."},
      {"", "Slidewright - : You need to publish to Korvel in \norder to email your project to friends."},
  };
  for (const auto& s : sends) {
    m_dialogs.m_messages.clear();
    m_pDone->RecipientsBox()->setText(s.recipients);
    m_pDone->Send();
    EXPECT_EQ(m_dialogs.m_messages, std::vector<std::string>{s.message});
  }
  // Launch opens the page.
  QSignalSpy launched(m_pDone, &CFlashWizardDone::OpenWebPage);
  QTest::mouseClick(FindControl<QPushButton>(m_pDone, "Launch"), Qt::LeftButton);
  ASSERT_EQ(launched.count(), 1);
  EXPECT_EQ(launched.at(0).at(0).toString().toStdString(), page);

  // Finish on a modified album asks first; Cancel keeps it.
  m_dialogs.m_answer = IUserDialogs::EAnswer::kCancel;
  QTest::mouseClick(Sheet().FinishButton(), Qt::LeftButton);
  EXPECT_EQ(m_dialogs.m_questions.size(), 1u);
  EXPECT_EQ(Sheet().ActiveIndex(), 3);
  EXPECT_EQ(m_pDoc->GetData().m_strPresentationUrl, page);
  // No: a new album without saving this one.
  m_dialogs.m_answer = IUserDialogs::EAnswer::kNo;
  QTest::mouseClick(Sheet().FinishButton(), Qt::LeftButton);
  EXPECT_EQ(Sheet().ActiveIndex(), 0);
  EXPECT_EQ(m_pDoc->GetData().m_strPresentationUrl, "");
  EXPECT_FALSE(m_pDoc->IsModified());
}

// The Video file destination hands the album to Export Video: nothing is published, and the
// page is ready again.
TEST_F(PublishStepUiTest, TheVideoFileDestinationAsksForAVideoAndPublishesNothing) {
  ASSERT_NO_FATAL_FAILURE(Open("http://127.0.0.1:1/KorvelFlash/ProcessRequest.asp"));
  QSignalSpy video(m_pPublish, &CFlashWizardPublish::ExportVideo);
  PublishWith({Destination("Video file")});
  EXPECT_EQ(video.count(), 1);
  EXPECT_EQ(Sheet().ActiveIndex(), 2);
  EXPECT_EQ(m_pPublish->State(), EPublishStepState::kReady);
  EXPECT_EQ(m_pPublish->Worker(), nullptr);
  EXPECT_TRUE(AlbumUnchanged());
  EXPECT_FALSE(m_pDoc->IsModified());
  EXPECT_TRUE(m_dialogs.m_messages.empty());
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(PublishStepUiTest, LeavingWhileTheSizeIsMeasuredIsRefusedAndANeverPublishedAlbumHasNothingToLaunch) {
  ASSERT_NO_FATAL_FAILURE(Open("http://127.0.0.1:1/KorvelFlash/ProcessRequest.asp"));
  QSignalSpy measured(m_pPublish, &CFlashWizardPublish::SizeMeasured);
  Sheet().SetActivePage(2);
  ASSERT_EQ(m_pPublish->State(), EPublishStepState::kMeasuring);
  EXPECT_EQ(m_pPublish->StatusText(), "Calculating file size...");
  EXPECT_FALSE(FindControl<QPushButton>(m_pPublish, "Publish")->isEnabled());
  m_dialogs.m_messages.clear();
  EXPECT_FALSE(m_pPublish->OnWizardNext());
  EXPECT_EQ(m_dialogs.m_messages, std::vector<std::string>{"Slidewright - : File Calculation not complete."});
  ASSERT_TRUE(measured.wait(120000));
  EXPECT_TRUE(m_pPublish->OnWizardNext());

  Sheet().SetActivePage(3);
  EXPECT_TRUE(m_pDone->ResultBox()->toPlainText().isEmpty());
  m_dialogs.m_messages.clear();
  m_pDone->Launch();
  EXPECT_EQ(m_dialogs.m_messages,
            std::vector<std::string>{"Slidewright - : No presentation to launch, please make sure you have "
                                     "successfully published a presentation."});
}

TEST(ServiceKeyringTest, WithoutASecretServiceNothingIsKeptAndTheDialogSaysSo) {
  const CScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  CServiceKeyring keyring("Slidewright test");
  std::string password = "left over";
  EXPECT_EQ(keyring.Read("ann@http://127.0.0.1:8080", password), CServiceKeyring::EResult::kNoKeyring);
  EXPECT_EQ(password, "");
  EXPECT_EQ(keyring.Write("ann@http://127.0.0.1:8080", "secret"), CServiceKeyring::EResult::kNoKeyring);
  EXPECT_FALSE(keyring.Why().empty());

  // Asked each time, with the note; a cancelled or empty dialog gives no password.
  for (const char* typed : {"secret", "secret", ""}) {
    std::string note;
    CModalAnswers modal({Password(typed, &note)});
    std::string given;
    const bool obtained = ObtainServicePassword(nullptr, keyring, "ann", "ann@http://127.0.0.1:8080", given);
    EXPECT_EQ(obtained, std::string(typed) == "secret");
    EXPECT_EQ(given, obtained ? "secret" : "");
    EXPECT_EQ(note, CPasswordDlg::kNoKeyringNote);
  }
  EXPECT_EQ(KeyringAccount("ann", "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp"),
            "ann@http://127.0.0.1:8080");
}

} // namespace
