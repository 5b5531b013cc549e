#pragma once

#include <chrono>
#include <cstdint>

// Seconds since 1970, the service's time stamps.
inline std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
