#include "videodlg/VideoExportTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string ReplaceVideoQuestion(std::string_view file) {
  return "\"" + std::string(file) + "\" already exists.\nDo you want to replace it?";
}

std::string VideoFramesText(std::int64_t frame, std::int64_t frames) {
  return "Frame " + std::to_string(frame) + " of " + std::to_string(frames);
}

std::string VideoTimeLeftText(double seconds) {
  if (!(seconds >= 0) || !std::isfinite(seconds))
    return "Estimating the time left...";
  // Whole seconds, rounded up: a last fraction of a second still counts as one. A figure past
  // any real export (a clock gone wrong) stays printable.
  const double whole = std::ceil(std::min(seconds, 3600.0 * 1000000));
  const auto total = static_cast<long long>(whole);
  char text[64];
  if (total == 0)
    return "Almost done";
  if (total < 60)
    std::snprintf(text, sizeof text, "About %lld second%s left", total, total == 1 ? "" : "s");
  else if (total < 3600)
    std::snprintf(text, sizeof text, "About %lld min %02lld s left", total / 60, total % 60);
  else
    std::snprintf(text, sizeof text, "About %lld h %02lld min left", total / 3600, total % 3600 / 60);
  return text;
}
