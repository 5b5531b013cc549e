#include "shell/KeyLockIndicators.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

// Whether the program runs on an X server (defined at the end, beside Xlib).
bool OnX11();

// How often the panes look again while the program is the active one.
constexpr int kRefreshMilliseconds = 250;

} // namespace

CKeyLockIndicators::CKeyLockIndicators(QStatusBar& statusBar) : QObject(&statusBar) {
  for (const EKeyLock lock : kKeyLocks) {
    auto* pane = new QLabel(&statusBar);
    const QString name =
        QString::fromLatin1(KeyLockName(lock).data(), static_cast<qsizetype>(KeyLockName(lock).size()));
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(name) + 12);
    pane->setAccessibleName(QString::fromLatin1(KeyLockIndicatorName(lock).data(),
                                                static_cast<qsizetype>(KeyLockIndicatorName(lock).size())));
    statusBar.addPermanentWidget(pane);
    m_panes[static_cast<std::size_t>(lock)] = pane;
  }
  if (!OnX11())
    return; // nothing to read: the panes stay blank
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(kRefreshMilliseconds);
  connect(m_pTimer, &QTimer::timeout, this, &CKeyLockIndicators::Refresh);
  const auto follow = [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
      Refresh();
      m_pTimer->start();
    } else {
      m_pTimer->stop();
    }
  };
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, follow);
  follow(QGuiApplication::applicationState());
  qGuiApp->installEventFilter(this);
  if (!m_pTimer->isActive())
    Refresh(); // follow(...) read the state only when the program is active
}

void CKeyLockIndicators::Refresh() {
  CKeyLocks locks;
  ReadKeyLocks(locks);
  if (m_shown == locks)
    return;
  m_shown = locks;
  for (const EKeyLock lock : kKeyLocks) {
    const std::string_view text = KeyLockText(locks, lock);
    m_panes[static_cast<std::size_t>(lock)]->setText(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  }
}

bool CKeyLockIndicators::eventFilter(QObject* watched, QEvent* event) {
  // A lock key changes the state as it goes down; the server has it by the time it comes up. One
  // read serves every key released before it runs.
  if (event->type() == QEvent::KeyRelease && !m_bRefreshPending) {
    m_bRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
      m_bRefreshPending = false;
      Refresh();
    });
  }
  return QObject::eventFilter(watched, event);
}

// Xlib comes last: its macros (None, Bool, KeyPress, ...) would clash with Qt's names.
#include <X11/XKBlib.h>

namespace {

Display* X11Display() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->display() : nullptr;
}

bool OnX11() {
  return X11Display() != nullptr;
}

} // namespace

bool CKeyLockIndicators::ReadKeyLocks(CKeyLocks& locks) {
  locks = {};
  Display* display = X11Display();
  if (display == nullptr)
    return false;
  // The indicators' names are interned once for the program's display.
  static Display* s_pAtomsDisplay = nullptr;
  static std::array<Atom, 3> s_atoms{};
  if (s_pAtomsDisplay != display) {
    for (const EKeyLock lock : kKeyLocks) {
      const std::string name(KeyLockIndicatorName(lock));
      s_atoms[static_cast<std::size_t>(lock)] = XInternAtom(display, name.c_str(), True);
    }
    s_pAtomsDisplay = display;
  }
  bool read = false;
  for (const EKeyLock lock : kKeyLocks) {
    const Atom atom = s_atoms[static_cast<std::size_t>(lock)];
    Bool on = False;
    if (atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) {
      read = true;
      if (lock == EKeyLock::kCaps)
        locks.m_bCaps = on != False;
      else if (lock == EKeyLock::kNum)
        locks.m_bNum = on != False;
      else
        locks.m_bScroll = on != False;
    }
  }
  return read;
}
