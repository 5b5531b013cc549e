// The account's password with a real secret service: a private session bus and a keyring
// daemon started by the test, whose login keyring it unlocks. Asked once, kept, found the next
// time; forgotten when removed.
#include "Process.h"
#include "QtControls.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "publishstep/PasswordDlg.h"
#include "publishstep/ServiceKeyring.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

// Under the leak checker: what the keyring's libraries below QtKeychain (libsecret, GLib's bus
// connection) keep until the process ends is theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libsecret-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:"
         "libqt6keychain.so\n";
}

namespace {

// A session bus of the test's own with a keyring daemon on it; the daemon ends with the bus.
class CPrivateKeyring {
public:
  CPrivateKeyring() {
    std::filesystem::create_directories(m_dir.Path("run"));
    std::filesystem::permissions(m_dir.Path("run"), std::filesystem::perms::owner_all);
    const CProcessResult bus = RunProcess({"dbus-daemon", "--session", "--fork", "--print-address=1",
                                           "--print-pid=1", "--address=unix:path=" + m_dir.Path("bus")});
    std::istringstream lines(bus.m_strOut);
    std::getline(lines, m_strAddress);
    lines >> m_nBusPid;
    if (bus.m_nExit != 0 || m_strAddress.empty() || m_nBusPid <= 0) {
      m_strWhy = "the session bus did not start: " + bus.m_strErr;
      return;
    }
    const CProcessResult keyring = RunProcess({"gnome-keyring-daemon", "--unlock", "--components=secrets"},
                                              Environment(), "test keyring");
    if (keyring.m_nExit != 0) {
      m_strWhy = "the keyring daemon did not start: " + keyring.m_strErr;
      return;
    }
    // The daemon goes on setting up after the command returns. Until it holds the secret
    // service's name on the bus, a client's first call would have the bus start a daemon of its
    // own, without the unlocked login keyring, and every password written would be lost.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!OwnsSecretService()) {
      if (std::chrono::steady_clock::now() > deadline) {
        m_strWhy = "the keyring daemon never took the secret service's name on the bus";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~CPrivateKeyring() {
    if (m_nBusPid > 0)
      ::kill(m_nBusPid, SIGTERM);
  }
  bool Started() const { return m_strWhy.empty(); }
  const std::string& Why() const { return m_strWhy; }
  std::vector<std::string> Environment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + m_strAddress, "XDG_RUNTIME_DIR=" + m_dir.Path("run"),
            "XDG_DATA_HOME=" + m_dir.Path("data"), "HOME=" + m_dir.Path()};
  }
  const std::string& Address() const { return m_strAddress; }

private:
  bool OwnsSecretService() const {
    const CProcessResult owner = RunProcess(
        {"dbus-send", "--bus=" + m_strAddress, "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
    return owner.m_nExit == 0 && owner.m_strOut.find("boolean true") != std::string::npos;
  }

  CTempDir m_dir;
  std::string m_strAddress;
  pid_t m_nBusPid = -1;
  std::string m_strWhy;
};

TEST(SecretService, ThePasswordIsAskedOnceAndKeptInTheKeyring) {
  CPrivateKeyring daemon;
  ASSERT_TRUE(daemon.Started()) << daemon.Why();
  const CScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", daemon.Address());
  CServiceKeyring keyring("Slidewright test");
  const std::string account = KeyringAccount("ann", "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp");
  std::string password;
  ASSERT_EQ(keyring.Read(account, password), CServiceKeyring::EResult::kNotFound) << keyring.Why();

  // First: asked in the dialog, which says it will be kept, and kept.
  int asked = 0;
  std::string note;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->accessibleName() != "Account Password")
      return;
    ++asked;
    note = FindControl<QLabel>(dialog, "Note")->text().toStdString();
    QTest::keyClicks(FindControl<QLineEdit>(dialog, "Password"), "a good password");
    FindControl<QPushButton>(dialog, "OK")->click();
  });
  answer.start(10);
  ASSERT_TRUE(ObtainServicePassword(nullptr, keyring, "ann", account, password));
  EXPECT_EQ(password, "a good password");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(note, CPasswordDlg::kKeptNote);
  std::string kept;
  EXPECT_EQ(keyring.Read(account, kept), CServiceKeyring::EResult::kDone) << keyring.Why();

  // Then: from the keyring, without a question.
  password.clear();
  ASSERT_TRUE(ObtainServicePassword(nullptr, keyring, "ann", account, password));
  EXPECT_EQ(password, "a good password");
  EXPECT_EQ(asked, 1);
  // Another account of the same name at another service is another entry.
  EXPECT_EQ(keyring.Read(KeyringAccount("ann", "https://albums.example.org/"), password),
            CServiceKeyring::EResult::kNotFound);

  // A password the service refused is removed, so the next publication asks again.
  EXPECT_EQ(keyring.Remove(account), CServiceKeyring::EResult::kDone);
  EXPECT_EQ(keyring.Read(account, password), CServiceKeyring::EResult::kNotFound);
}

} // namespace
