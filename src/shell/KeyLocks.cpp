#include "shell/KeyLocks.h"

namespace {

// Each lock's pane text and the X server's name of its keyboard indicator, in kKeyLocks' order.
struct CKeyLockNames {
  std::string_view m_strPane;
  std::string_view m_strIndicator;
};
constexpr std::array<CKeyLockNames, 3> kNames = {{
    {"CAP", "Caps Lock"},
    {"NUM", "Num Lock"},
    {"SCRL", "Scroll Lock"},
}};

const CKeyLockNames& NamesOf(EKeyLock lock) {
  return kNames[static_cast<std::size_t>(lock)];
}

} // namespace

bool CKeyLocks::IsOn(EKeyLock lock) const {
  return lock == EKeyLock::kCaps ? m_bCaps : lock == EKeyLock::kNum ? m_bNum : m_bScroll;
}

std::string_view KeyLockName(EKeyLock lock) {
  return NamesOf(lock).m_strPane;
}

std::string_view KeyLockText(const CKeyLocks& locks, EKeyLock lock) {
  return locks.IsOn(lock) ? KeyLockName(lock) : std::string_view();
}

std::string_view KeyLockIndicatorName(EKeyLock lock) {
  return NamesOf(lock).m_strIndicator;
}
