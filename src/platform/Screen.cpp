/*
 * Keeps the screen resolution in one atomic number, so threads may read and set it concurrently.
 */
#include "Screen.h"

#include <atomic>

namespace {
constexpr int kDefaultDpi = 96;
std::atomic<int> g_nScreenDpi{kDefaultDpi};
} // namespace

int GetScreenDpi() {
  return g_nScreenDpi.load(std::memory_order_relaxed);
}

void SetScreenDpi(int dpi) {
  g_nScreenDpi.store(dpi >= 1 ? dpi : kDefaultDpi, std::memory_order_relaxed);
}
