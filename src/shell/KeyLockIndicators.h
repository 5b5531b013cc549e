#pragma once

#include "shell/KeyLocks.h"

#include <QObject>
#include <array>
#include <optional>

class QLabel;
class QStatusBar;
class QTimer;

// The CAP, NUM and SCRL panes at the right of a status bar, kept up to date: read again after
// every key released in a window of the program and a few times a second while one of its windows is
// active (a lock may change while another program has the keyboard). The state is read from
// the X server's keyboard indicators; elsewhere (the offscreen platform, Wayland) the panes
// stay blank.
class CKeyLockIndicators : public QObject {
  Q_OBJECT
public:
  explicit CKeyLockIndicators(QStatusBar& statusBar);

  QLabel* Pane(EKeyLock lock) const { return m_panes[static_cast<std::size_t>(lock)]; }
  // Reads the state and shows it.
  void Refresh();

  // The locks as the X server's keyboard shows them; false (all off) where there is no X server.
  static bool ReadKeyLocks(CKeyLocks& locks);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::array<QLabel*, 3> m_panes{};
  QTimer* m_pTimer = nullptr;
  // The state the panes show; none before the first read.
  std::optional<CKeyLocks> m_shown;
  // A read is queued for the keys released since the last one.
  bool m_bRefreshPending = false;
};
