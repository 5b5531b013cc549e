#pragma once

#include <array>
#include <string_view>

// The key-state panes of the main window's status bar: "CAP", "NUM" and "SCRL", each shown
// while its lock is on and blank (keeping its width) while it is off or cannot be read.
enum class EKeyLock { kCaps, kNum, kScroll };
inline constexpr std::array<EKeyLock, 3> kKeyLocks = {EKeyLock::kCaps, EKeyLock::kNum, EKeyLock::kScroll};

struct CKeyLocks {
  bool m_bCaps = false;
  bool m_bNum = false;
  bool m_bScroll = false;
  bool IsOn(EKeyLock lock) const;
  bool operator==(const CKeyLocks&) const = default;
};

// The pane's text when its lock is on.
std::string_view KeyLockName(EKeyLock lock);
// What the pane shows.
std::string_view KeyLockText(const CKeyLocks& locks, EKeyLock lock);
// The keyboard's indicator of a lock, as the X server names it ("Caps Lock", ...).
std::string_view KeyLockIndicatorName(EKeyLock lock);
