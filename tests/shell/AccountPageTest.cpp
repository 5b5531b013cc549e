// The preferences' Account page on Qt's offscreen platform: its controls and their names, what
// OK writes to the settings file, the check of the service's address against a real hosting
// service, Forget Saved Password without a keyring, and the publish step's way to the page.
#include "DesktopFixture.h"
#include "HostdProcess.h"
#include "LoopbackListener.h"
#include "ModalAnswers.h"
#include "QtControls.h"
#include "TestAlbum.h"
#include "platform/RegistrySettings.h"
#include "shell/AccountValues.h"
#include "shell/KeyLockIndicators.h"
#include "shell/MainFrame.h"
#include "shell/OptionsAccountPage.h"
#include "shell/OptionsSheet.h"
#include "shell/SlidewrightApp.h"
#include "wizard/FlashWizardPublish.h"
#include "wizard/FlashWizardSheet.h"
#include "wizard/WizardView.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Drives the real application and its preferences sheet, with a settings file, dialogs and keyring
// address of the test's own. CAccountRun writes the settings, builds the application on them and
// opens the sheet on request; tests then type, click, and call accept or reject themselves.
// Results are read from the settings file, from the page's controls and from the messages the
// scripted dialogs collect. Member order matters: the environment is in place before the
// application starts, and the sheet is destroyed before the application and dialogs it was given.
struct CAccountRun {
  CDesktopEnvironment m_env;
  // Names a bus socket that does not exist, so no keyring answers even when the tests run inside a
  // desktop session that has one.
  CScopedEnv m_noKeyring{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
  CTestDialogs m_dialogs;
  std::unique_ptr<CSlidewrightApp> m_pApp;
  std::unique_ptr<COptionsSheet> m_pSheet;

  // The settings must be in the file before the application is built, so that it finds them
  // however early it reads them.
  explicit CAccountRun(const std::string& settings) {
    WriteTestSettings(m_env.SettingsFile(), settings);
    m_pApp = std::make_unique<CSlidewrightApp>(m_dialogs);
    // Swallows requests to open a web page, so a test run starts no browser.
    m_pApp->SetWebPageOpener([](const std::string&) {});
  }
  // The preferences, open on the Account page.
  COptionsAccountPage& OpenAccount() {
    // Each call replaces the previous sheet, so page references and control pointers from an
    // earlier call are dead afterwards. The sheet is shown rather than run as a modal dialog, so
    // the call returns and the test goes on.
    m_pSheet = std::make_unique<COptionsSheet>(m_pApp->Document(), m_pApp->Frame().View(), m_dialogs);
    m_pSheet->show();
    m_pSheet->ShowPage(m_pSheet->Account());
    return *m_pSheet->Account();
  }
  // The page's controls as a person (or the program's script hook) finds them.
  QLineEdit* Field(const char* name) {
    // Looks the control up by its name on the current sheet, so OpenAccount has to come first.
    // Tests check the result for null before using it.
    return FindControl<QLineEdit>(m_pSheet.get(), QString::fromUtf8(name));
  }
  QPushButton* Button(const char* name) {
    return FindControl<QPushButton>(m_pSheet.get(), QString::fromUtf8(name));
  }
  QLabel* CheckResult() {
    return FindControl<QLabel>(m_pSheet.get(), QStringLiteral("Service Check Result"));
  }
};

// The last line ends with a newline because ThePublishVideoBoxShowsAndWritesTheSetting appends
// further settings to this text.
constexpr char kAccountSettings[] =
    "UserName=ann\nUserEmail=ann@example.org\n"
    "ServiceRequestUrl=http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp\n";

// Types the same values twice: Cancel must leave "ann" in the file, and OK must store the trimmed
// "bob" and the full request URL.
TEST(DesktopAccount, ThePageShowsTheAccountAndOkWritesWhatWasTyped) {
  CAccountRun run(kAccountSettings);
  COptionsAccountPage& page = run.OpenAccount();
  QTabWidget& tabs = *run.m_pSheet->Tabs();
  EXPECT_EQ(tabs.tabText(tabs.indexOf(&page)).toStdString(), "&Account");
  ASSERT_NE(run.Field("User ID:"), nullptr);
  ASSERT_NE(run.Field("E-mail Address:"), nullptr);
  ASSERT_NE(run.Field("Service Address:"), nullptr);
  // The null checks above come first because two null pointers would compare equal here, and a
  // control missing on both sides would go unnoticed.
  EXPECT_EQ(run.Field("User ID:"), page.UserIdField());
  EXPECT_EQ(run.Field("E-mail Address:"), page.EmailField());
  EXPECT_EQ(run.Field("Service Address:"), page.AddressField());
  EXPECT_EQ(run.Button("Check Service"), page.CheckButton());
  EXPECT_EQ(run.Button("Forget Saved Password"), page.ForgetButton());
  EXPECT_EQ(run.CheckResult(), page.CheckResult());
  EXPECT_EQ(page.UserIdField()->text().toStdString(), "ann");
  EXPECT_EQ(page.EmailField()->text().toStdString(), "ann@example.org");
  EXPECT_EQ(page.AddressField()->text().toStdString(), "127.0.0.1:8080");

  // Takes the page as a parameter because the second round types into a new page, made by another
  // OpenAccount call.
  const auto type = [](COptionsAccountPage& shown) {
    shown.UserIdField()->setText(QStringLiteral(" bob "));
    shown.EmailField()->setText(QStringLiteral("bob@example.org"));
    shown.AddressField()->setText(QStringLiteral("https://albums.example.org"));
  };
  type(page);
  run.m_pSheet->reject();
  // This one object reads "ann" now and "bob" after OK, so its reads must follow what the sheet
  // writes later.
  CRegistrySettings settings;
  EXPECT_EQ(settings.GetUserName(), "ann") << "Cancel writes nothing";

  type(run.OpenAccount());
  run.m_pSheet->accept();
  EXPECT_EQ(run.m_pSheet->result(), QDialog::Accepted);
  EXPECT_EQ(settings.GetUserName(), "bob");
  EXPECT_EQ(settings.GetUserEmail(), "bob@example.org");
  EXPECT_EQ(settings.GetServiceRequestUrl(), "https://albums.example.org/KorvelFlash/ProcessRequest.asp");
  EXPECT_TRUE(run.m_dialogs.m_messages.empty());
  // Nothing secret is in the file.
  EXPECT_EQ(settings.ReadString("Password"), "");
}

// Opens the page on each stored state, and flips the box once with Cancel and once with OK.
TEST(DesktopAccount, ThePublishVideoBoxShowsAndWritesTheSetting) {
  const struct {
    const char* settings;
    bool shown; // as the page opens
  } cases[] = {
      {"", true}, // a new settings file: the video is on
      {"PublishVideo=0\n", false},
      {"PublishVideo=1\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    CAccountRun run(std::string(kAccountSettings) + c.settings);
    COptionsAccountPage& page = run.OpenAccount();
    QCheckBox* box =
        FindControl<QCheckBox>(run.m_pSheet.get(), QStringLiteral("Publish a video beside the movie"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, page.PublishVideoBox());
    EXPECT_EQ(box->isChecked(), c.shown);
    // Flips the box before Cancel; without a change there would be nothing for Cancel to discard.
    box->click();
    run.m_pSheet->reject();
    EXPECT_EQ(PublishVideoChecked(CRegistrySettings().GetPublishVideo()), c.shown) << "Cancel writes nothing";

    // The new sheet starts from the stored state again, so one click gives its opposite: a box
    // shown checked is saved as 0, an unchecked one as 1.
    run.OpenAccount();
    run.m_pSheet->Account()->PublishVideoBox()->click();
    run.m_pSheet->accept();
    EXPECT_EQ(run.m_pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(CRegistrySettings().GetPublishVideo(), c.shown ? 0 : 1);
  }
}

TEST(DesktopAccount, TheKeyboardReachesThePageFromTheFirstOne) {
  CAccountRun run(kAccountSettings);
  run.OpenAccount();
  // OpenAccount leaves the Account page in front, so the test has to move away first; otherwise
  // the last check would pass without the key doing anything.
  run.m_pSheet->ShowPage(run.m_pSheet->Directories());
  // Ctrl+Shift+Tab goes round from the first page to the last, as a person or the program's
  // script hook presses it in a field of the first page.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  // sendEvent handles the event before it returns, so the current page can be checked at once
  // without running the event loop.
  QApplication::sendEvent(run.m_pSheet->Directories()->Field(0), &press);
  EXPECT_EQ(run.m_pSheet->Tabs()->currentWidget(), run.m_pSheet->Account());
}

// One application serves the whole table. Each row opens a new sheet filled from the file, so only
// the row's own field is wrong.
TEST(DesktopAccount, ARefusedEntryKeepsTheSheetOpenOnItsField) {
  CAccountRun run(kAccountSettings);
  const struct {
    const char* field;
    const char* text;
    const char* message; // a part of it
  } cases[] = {
      {"User ID:", "ann lee", "at most 64 letters"},
      {"E-mail Address:", "ann@example.org;bob@example.org", "is not an e-mail address"},
      {"Service Address:", "albums.example.org", "unencrypted"},
      {"Service Address:", "", "for example 127.0.0.1:8080"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Messages pile up over the run; clearing them lets the count below stand for this row's
    // refusal alone.
    run.m_dialogs.m_messages.clear();
    run.OpenAccount();
    QLineEdit* field = run.Field(c.field);
    ASSERT_NE(field, nullptr);
    field->setText(QString::fromUtf8(c.text));
    run.m_pSheet->accept();
    EXPECT_NE(run.m_pSheet->result(), QDialog::Accepted);
    // A new dialog's result is not Accepted to begin with, so the check above would also hold for
    // a sheet that closed with a rejection. Being still visible is what shows that it stayed open.
    EXPECT_TRUE(run.m_pSheet->isVisible());
    ASSERT_EQ(run.m_dialogs.m_messages.size(), 1u);
    EXPECT_NE(run.m_dialogs.m_messages[0].find(c.message), std::string::npos) << run.m_dialogs.m_messages[0];
    EXPECT_EQ(run.m_pSheet->Tabs()->currentWidget(), run.m_pSheet->Account());
    // The page cannot be left either.
    run.m_pSheet->Tabs()->setCurrentWidget(run.m_pSheet->Directories());
    EXPECT_EQ(run.m_pSheet->Tabs()->currentWidget(), run.m_pSheet->Account());
    run.m_pSheet->reject();
  }
  // Read after the four refusals: each setting must still have its starting value.
  const CRegistrySettings settings;
  EXPECT_EQ(settings.GetUserName(), "ann");
  EXPECT_EQ(settings.GetUserEmail(), "ann@example.org");
  EXPECT_EQ(settings.GetServiceRequestUrl(), "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp");
}

// Takes one page through three answers: a running service, a stopped one, and an address refused
// before asking.
TEST(DesktopAccount, CheckServiceAsksTheTypedAddressWithoutTheAccount) {
  CTempDir data;
  CHostdProcess host(data.Path());
  ASSERT_TRUE(host.Started()) << host.Log();
  CAccountRun run(kAccountSettings);
  COptionsAccountPage& page = run.OpenAccount();
  // The port is taken from the running host instead of being fixed, so the address typed is the
  // one it listens on.
  const std::string address = "127.0.0.1:" + std::to_string(host.Port());
  page.AddressField()->setText(QString::fromStdString(address));
  // Set up before the click, so that a check which ends very quickly is still recorded.
  QSignalSpy ended(&page, &COptionsAccountPage::CheckEnded);
  QTest::mouseClick(page.CheckButton(), Qt::LeftButton);
  // The check runs on its own: the window is back at once.
  if (ended.isEmpty()) {
    EXPECT_TRUE(page.IsChecking());
    EXPECT_FALSE(page.CheckButton()->isEnabled());
    EXPECT_EQ(page.CheckResult()->text().toStdString(), "Asking " + address + "...");
  }
  // The count is looked at first because wait() reacts only to a signal still to come; if the
  // check had already ended, it would sit out the full 120000 ms and fail.
  ASSERT_TRUE(ended.count() > 0 || ended.wait(120000));
  // takeFirst also removes the entry, so the spy is empty again and the next check's signal is
  // counted from zero.
  EXPECT_TRUE(ended.takeFirst().at(0).toBool());
  EXPECT_EQ(page.CheckResult()->text().toStdString(), "The hosting service answers at " + address + ".");
  EXPECT_TRUE(page.CheckButton()->isEnabled());
  // The service saw a request with no account in it.
  EXPECT_NE(host.Log().find("refused (100)"), std::string::npos) << host.Log();
  EXPECT_EQ(host.Log().find("user="), std::string::npos) << host.Log();

  // Once it has gone, nothing answers there.
  host.Stop();
  QTest::mouseClick(page.CheckButton(), Qt::LeftButton);
  ASSERT_TRUE(ended.count() > 0 || ended.wait(120000));
  EXPECT_FALSE(ended.takeFirst().at(0).toBool());
  EXPECT_EQ(page.CheckResult()->text().toStdString(),
            "Nothing answers at " + address + ": the service is not running there, or the port is wrong.");
  // An address that cannot be used is not asked at all.
  page.AddressField()->setText(QStringLiteral("ftp://127.0.0.1/"));
  QTest::mouseClick(page.CheckButton(), Qt::LeftButton);
  // There is no wait here: the signal must come during the click itself, and exactly once, since
  // the earlier entries were taken out.
  ASSERT_EQ(ended.count(), 1);
  EXPECT_FALSE(page.IsChecking());
  EXPECT_NE(page.CheckResult()->text().toStdString().find("not ftp"), std::string::npos);
  // Checking writes nothing.
  EXPECT_EQ(CRegistrySettings().GetServiceRequestUrl(),
            "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp");
}

// Deleting the sheet in the middle of a check must close its connection. The server side proves
// it, because the page is gone by then.
TEST(DesktopAccount, ClosingThePreferencesDuringACheckStopsIt) {
  // A server that reads the request and never answers; it notes when the check lets go.
  std::atomic<bool> connected{false}, letGo{false};
  // Declared before it is filled because the handler below refers to it, to ask whether the
  // listener is stopping.
  std::unique_ptr<CLoopbackListener> silent;
  silent = std::make_unique<CLoopbackListener>([&](int client) {
    connected = true;
    char buffer[4096];
    while (!silent->Stopping()) {
      pollfd poll{client, POLLIN, 0};
      // Waits at most 100 ms at a time, so the loop notices a stopping listener soon. Received
      // bytes are thrown away; a recv result of 0 means the other end closed, and a negative one
      // an error, and both count as letting go.
      if (::poll(&poll, 1, 100) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0) {
        letGo = true;
        return;
      }
    }
  });
  CAccountRun run(kAccountSettings);
  COptionsAccountPage& page = run.OpenAccount();
  page.AddressField()->setText(QString::fromStdString("127.0.0.1:" + std::to_string(silent->Port())));
  page.CheckService();
  EXPECT_TRUE(page.IsChecking());
  // Closing earlier could stop the check before it had connected, and then the handler would not
  // run and letGo would stay false.
  ASSERT_TRUE(WaitUntil([&] { return connected.load(); }));
  // Destroys the page together with its sheet, so the reference taken above must not be used from
  // here on.
  run.m_pSheet.reset();
  EXPECT_TRUE(WaitUntil([&] { return letGo.load(); })) << "the check went on after the page had gone";
  silent.reset();
}

// Covers both outcomes possible without a keyring: with a user id the keyring is tried and its
// silence reported, and without one the page asks for the id.
TEST(DesktopAccount, ForgetSavedPasswordSaysWhatTheKeyringDid) {
  CAccountRun run(kAccountSettings);
  COptionsAccountPage& page = run.OpenAccount();
  QTest::mouseClick(page.ForgetButton(), Qt::LeftButton);
  ASSERT_EQ(run.m_dialogs.m_messages.size(), 1u);
  // rfind with position 0 matches only at the very start, so the wording after this beginning is
  // left open.
  EXPECT_EQ(
      run.m_dialogs.m_messages[0].rfind("Slidewright - Account: Your desktop has no keyring that answers", 0),
      0u)
      << run.m_dialogs.m_messages[0];
  // Only the field is emptied and nothing is saved; the file still says "ann". The second message
  // therefore shows that the button goes by what is typed.
  page.UserIdField()->clear();
  QTest::mouseClick(page.ForgetButton(), Qt::LeftButton);
  // Messages are not cleared in between, so this counts both clicks.
  ASSERT_EQ(run.m_dialogs.m_messages.size(), 2u);
  EXPECT_EQ(run.m_dialogs.m_messages[1],
            "Slidewright - Account: Enter the user id first: passwords are saved for "
            "each account.");
  EXPECT_EQ(QApplication::focusWidget(), page.UserIdField());
}

// Starts without a user name, as when the publish step has to send the user to the preferences,
// and supplies one through the sheet that opens.
TEST(DesktopAccount, ThePublishStepsQuestionOpensThePreferencesOnTheAccountPage) {
  CAccountRun run("UserName=\nServiceRequestUrl=http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp\n");
  ASSERT_TRUE(run.m_pApp->Start(""));
  CFlashWizardSheet& sheet = *run.m_pApp->Frame().View()->Sheet();
  CFlashWizardPublish* publish = nullptr;
  // Finds the publish page by its type, so the test does not depend on its place among the
  // wizard's pages.
  for (int i = 0; i < sheet.PageCount(); ++i)
    if (auto* page = qobject_cast<CFlashWizardPublish*>(sheet.Page(i)))
      publish = page;
  ASSERT_NE(publish, nullptr);
  bool onAccount = false;
  // Has to be arranged before the signal below: the preferences open as a modal dialog, and the
  // test gets no turn of its own until this handler has closed them.
  WhenModalOpens<COptionsSheet>([&onAccount](COptionsSheet& preferences) {
    onAccount = preferences.Tabs()->currentWidget() == preferences.Account();
    // keyClicks adds to what the field holds, so the result is exactly "ann" only because the
    // stored name is empty.
    QTest::keyClicks(preferences.Account()->UserIdField(), QStringLiteral("ann"));
    preferences.accept();
  });
  emit publish->OpenAccountPreferences();
  // Also fails when no preferences sheet opened, because the handler is the only place that sets
  // the flag.
  EXPECT_TRUE(onAccount);
  EXPECT_EQ(CRegistrySettings().GetUserName(), "ann");
}

TEST(DesktopKeyLocks, OffscreenThePanesAreThereAndBlank) {
  CAccountRun run("");
  ASSERT_TRUE(run.m_pApp->Start(""));
  CKeyLockIndicators* locks = run.m_pApp->Frame().KeyLocks();
  ASSERT_NE(locks, nullptr);
  // Starts with the three locks on, so the comparison below shows that a failed read clears them
  // instead of leaving old values.
  CKeyLocks read{true, true, true};
  EXPECT_FALSE(CKeyLockIndicators::ReadKeyLocks(read)) << "no X server offscreen";
  EXPECT_EQ(read, CKeyLocks{});
  for (const EKeyLock lock : kKeyLocks) {
    QLabel* pane = locks->Pane(lock);
    ASSERT_NE(pane, nullptr);
    // isVisibleTo asks whether the pane would show along with the status bar, so a pane hidden by
    // itself fails whether or not the window is on screen.
    EXPECT_TRUE(pane->isVisibleTo(run.m_pApp->Frame().statusBar()));
    EXPECT_TRUE(pane->text().isEmpty());
    // A blank pane must already be wide enough for its lock's name, measured in the pane's own
    // font.
    EXPECT_GE(pane->width(),
              pane->fontMetrics().horizontalAdvance(QString::fromLatin1(KeyLockName(lock).data())));
  }
}

} // namespace
