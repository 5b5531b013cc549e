#include "shell/KeyLocks.h"

bool CKeyLocks::IsOn(EKeyLock lock) const {
  switch (lock) {
  case EKeyLock::kCaps:
    return m_bCaps;
  case EKeyLock::kNum:
    return m_bNum;
  case EKeyLock::kScroll:
    return m_bScroll;
  }
  return false;
}

std::string_view KeyLockName(EKeyLock lock) {
  switch (lock) {
  case EKeyLock::kCaps:
    return "CAP";
  case EKeyLock::kNum:
    return "NUM";
  case EKeyLock::kScroll:
    return "SCRL";
  }
  return {};
}

std::string_view KeyLockText(const CKeyLocks& locks, EKeyLock lock) {
  return locks.IsOn(lock) ? KeyLockName(lock) : std::string_view();
}

std::string_view KeyLockIndicatorName(EKeyLock lock) {
  switch (lock) {
  case EKeyLock::kCaps:
    return "Caps Lock";
  case EKeyLock::kNum:
    return "Num Lock";
  case EKeyLock::kScroll:
    return "Scroll Lock";
  }
  return {};
}
