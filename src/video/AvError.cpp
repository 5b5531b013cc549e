/*
 * Puts error codes into words, or the bare number where av_strerror has none, and sets the log
 * level just once.
 */
#include "video/AvError.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <mutex>

std::string AvErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(error, text, sizeof text) != 0)
    return "error " + std::to_string(error);
  return text;
}

void QuietAvLogs() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}
