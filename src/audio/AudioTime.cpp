/*
 * Splits milliseconds by division and remainder; minutes never roll over into hours, so 3600000
 * gives "60:00.000".
 */
#include "audio/AudioTime.h"

#include <cstdio>

std::string FormatAudioTime(std::int64_t ms) {
  if (ms < 0)
    ms = 0;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02d.%03d", static_cast<long long>(ms / 60000),
                static_cast<int>(ms % 60000 / 1000), static_cast<int>(ms % 1000));
  return text;
}
