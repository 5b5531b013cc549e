// The status bar's CAP and NUM panes on a real X server: the test runs itself again under
// xvfb-run on Qt's X11 platform, locks and unlocks the keyboard's modifiers there as the lock
// keys do, and waits for the panes to follow without anything else happening in the window.
#include "Process.h"
#include "WaitUntil.h"
#include "shell/KeyLockIndicators.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

// After Qt's headers: Xlib's macros would clash with them.
#include <X11/XKBlib.h>

namespace {

constexpr char kOnX11[] = "SLIDEWRIGHT_KEY_LOCKS_ON_X11";

void Lock(Display* display, unsigned int modifier, bool on) {
  XkbLockModifiers(display, XkbUseCoreKbd, modifier, on ? modifier : 0);
  XSync(display, False);
}

TEST(DesktopKeyLocks, ThePanesFollowTheKeyboardOnX11) {
  if (std::getenv(kOnX11) == nullptr) {
    const std::string xvfbRun = SLIDEWRIGHT_XVFB_RUN;
    if (xvfbRun.empty())
      GTEST_SKIP() << "xvfb-run is not installed";
    const CProcessResult run =
        RunProcess({xvfbRun, "-a", std::filesystem::read_symlink("/proc/self/exe").string(),
                    "--gtest_filter=DesktopKeyLocks.ThePanesFollowTheKeyboardOnX11"},
                   {"QT_QPA_PLATFORM=xcb", std::string(kOnX11) + "=1"});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strOut << run.m_strErr;
    EXPECT_NE(run.m_strOut.find("[  PASSED  ] 1 test"), std::string::npos) << run.m_strOut;
    return;
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr) << "not on Qt's X11 platform";
  Display* display = x11->display();
  ASSERT_NE(display, nullptr);
  Lock(display, LockMask, false);
  Lock(display, Mod2Mask, false);

  QStatusBar bar;
  CKeyLockIndicators locks(bar);
  bar.show();
  bar.activateWindow();
  ASSERT_TRUE(WaitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
  const auto shows = [&locks](EKeyLock lock, const char* text) {
    return WaitUntil([&locks, lock, text] { return locks.Pane(lock)->text() == QLatin1String(text); });
  };
  EXPECT_TRUE(shows(EKeyLock::kCaps, ""));
  EXPECT_TRUE(shows(EKeyLock::kNum, ""));

  Lock(display, LockMask, true);
  EXPECT_TRUE(shows(EKeyLock::kCaps, "CAP"));
  EXPECT_TRUE(locks.Pane(EKeyLock::kNum)->text().isEmpty());
  // Num Lock is the second modifier on the server's usual keyboard.
  Lock(display, Mod2Mask, true);
  EXPECT_TRUE(shows(EKeyLock::kNum, "NUM"));
  CKeyLocks read;
  EXPECT_TRUE(CKeyLockIndicators::ReadKeyLocks(read));
  EXPECT_EQ(read, (CKeyLocks{true, true, false}));

  Lock(display, LockMask, false);
  Lock(display, Mod2Mask, false);
  EXPECT_TRUE(shows(EKeyLock::kCaps, ""));
  EXPECT_TRUE(shows(EKeyLock::kNum, ""));
}

} // namespace
