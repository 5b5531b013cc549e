/*
 * Holds the sizing rules of a canvas: preset lookup in both directions, checks of typed dimensions
 * and the shrinking of large background pictures. The functions keep no state. A typed dimension
 * goes through ParseWhole and then a range test in Check, which fills in either the value or the
 * texts of a message.
 */
#include "setup/AlbumSize.h"

#include "platform/StringTable.h"

#include <charconv>
#include <cmath>

namespace {
// Indexed by EAlbumSize, so the order must match kAlbumSmall to kAlbumLarge.
constexpr CCanvasSize kPresets[] = {{300, 225}, {460, 345}, {640, 480}};
constexpr int kMaxBackgroundWidth = 1625;
constexpr int kMaxBackgroundHeight = 1079;

// A box's text as a number; false when it is empty or holds anything but a whole number
// (blanks around it allowed).
bool ParseWhole(std::string_view text, int& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  // from_chars takes a minus but no plus, so one plus is dropped here. Text such as "12px" fails
  // because parsing stops before the end, and a number too large for int fails by the error code.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  if (text.empty())
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

CCanvasCheck Check(std::string_view text, int maximum, int messageId, int captionId) {
  CCanvasCheck check;
  int value = 0;
  if (ParseWhole(text, value) && value >= 1 && value <= maximum) {
    check.m_bValid = true;
    check.m_nValue = value;
    return check;
  }
  check.m_strCaption = FormatText(ResourceString(25), {ResourceString(captionId)});
  check.m_strMessage = FormatText(ResourceString(messageId), {std::to_string(1), std::to_string(maximum)});
  return check;
}
} // namespace

CCanvasSize AlbumSizePreset(int preset) {
  if (preset < kAlbumSmall || preset > kAlbumLarge)
    return {};
  return kPresets[preset];
}

EAlbumSize AlbumSizeOf(int width, int height) {
  for (int i = kAlbumSmall; i <= kAlbumLarge; ++i)
    if (kPresets[i] == CCanvasSize{width, height})
      return static_cast<EAlbumSize>(i);
  return kAlbumDefined;
}

std::string_view AlbumSizeName(int preset) {
  if (preset < kAlbumSmall || preset > kAlbumDefined)
    return {};
  // The names lie at consecutive resource numbers in enum order, 61607 to 61610.
  return ResourceString(61607 + preset);
}

CCanvasCheck CheckCanvasWidth(std::string_view text, int maxWidth) {
  return Check(text, maxWidth, 55, 61616);
}

CCanvasCheck CheckCanvasHeight(std::string_view text, int maxHeight) {
  return Check(text, maxHeight, 56, 61615);
}

CCanvasSize FitBackgroundPicture(int width, int height) {
  // Also keeps a zero height out of the division below.
  if (width <= 0 || height <= 0 || (width <= kMaxBackgroundWidth && height <= kMaxBackgroundHeight))
    return {width, height};
  const double ratio = static_cast<double>(width) / height;
  // The limits' own ratio is about 1.506. A 3250 x 1000 picture (3.25) is wider, so it becomes
  // 1625 x 500; 3000 x 2000 (1.5) meets the height limit instead and becomes 1618 x 1079, the
  // fraction cut off.
  if (ratio > static_cast<double>(kMaxBackgroundWidth) / kMaxBackgroundHeight)
    return {kMaxBackgroundWidth, static_cast<int>(std::trunc(kMaxBackgroundWidth / ratio))};
  return {static_cast<int>(std::trunc(ratio * kMaxBackgroundHeight)), kMaxBackgroundHeight};
}
