/*
 * Converts between stored settings and what the preference controls show, and checks typed limits
 * against a table of fields. Opening the compression values reads the settings object and may
 * write repairs back to it, while writing them maps the slider position to a bit rate first. The
 * limit table pairs each setting's group and name with the range that parsing enforces and the
 * refusal message quotes. The remaining functions are plain mappings with no state of their own.
 */
#include "shell/PreferenceValues.h"

#include "platform/RegistrySettings.h"

#include <charconv>
#include <cstdint>

// Positions start at 1, so 0 is free to mean that the rate is not in the table: 64 gives 4, while
// 50 gives 0.
int BitRateSliderPosition(int bitRate) {
  for (std::size_t i = 0; i < kSliderBitRates.size(); ++i) {
    if (kSliderBitRates[i] == bitRate)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

int SliderBitRate(int position) {
  if (position < 1 || position > static_cast<int>(kSliderBitRates.size()))
    return -1;
  return kSliderBitRates[static_cast<std::size_t>(position - 1)];
}

CCompressionValues OpenCompressionValues(CRegistrySettings& settings) {
  CCompressionValues values;
  values.m_nBitRate = settings.GetBitRate();
  if (BitRateSliderPosition(values.m_nBitRate) == 0) {
    values.m_nBitRate = 24;
    settings.SetBitRate(24);
  }
  values.m_nJpgQuality = settings.GetJpgQuality();
  if (static_cast<std::uint32_t>(values.m_nJpgQuality) > 100) {
    values.m_nJpgQuality = 80;
    settings.SetJpgQuality(80);
  }
  values.m_nResizeImages = settings.GetResizeImages();
  return values;
}

void WriteCompressionValues(CRegistrySettings& settings, int sliderPosition, int quality, bool resizeImages) {
  // A position off the slider yields -1 and leaves the stored bit rate alone; quality and the
  // resize flag are written regardless.
  if (const int bitRate = SliderBitRate(sliderPosition); bitRate > 0)
    settings.SetBitRate(bitRate);
  settings.SetJpgQuality(quality);
  settings.SetResizeImages(resizeImages ? 1 : 0);
}

const std::array<CLimitField, 8> kLimitFields = {{
    {"Canvas Width:", "Pixels", "Movie Limits", "MaxCanvasWidth", 1, 1600},
    {"Canvas Height:", "Pixels", "Movie Limits", "MaxCanvasHeight", 1, 1200},
    {"Background Image Size:", "MB", "Movie Limits", "MaxBgImageSize", 1, 50},
    {"Background Audio Size:", "MB", "Movie Limits", "MaxBgAudioSize", 0, 50},
    {"Page Duration:", "Seconds", "Page Limits", "MaxFrameDuration", 0, 2000},
    {"Page Recording Time:", "Seconds", "Page Limits", "MaxRecordDuration", 1, 600},
    {"Page Audio Size:", "MB", "Page Limits", "MaxFrameAudioSize", 1, 50},
    {"Page Image Size:", "MB", "Page Limits", "MaxFrameImageSize", 1, 50},
}};

// Outer spaces and one leading plus are stripped first, because from_chars accepts neither: " +12
// " is read as 12.
std::optional<int> ParseLimit(const CLimitField& field, std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The end check refuses trailing text such as "12px". Digits too long for a long long come back
  // as an error, and smaller excesses reach the range check before the cast to int.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  if (number < field.m_nMinimum || number > field.m_nMaximum)
    return std::nullopt;
  return static_cast<int>(number);
}

std::string LimitRangeMessage(const CLimitField& field) {
  return "Please enter an integer between " + std::to_string(field.m_nMinimum) + " and " +
         std::to_string(field.m_nMaximum) + ".";
}

bool ShowWizardChecked(int storedValue) {
  return storedValue != 0;
}
int ShowWizardValue(bool checked) {
  return checked ? 1 : 0;
}
bool ThumbnailWarningChecked(int storedValue) {
  return storedValue == 0;
}
int ThumbnailWarningValue(bool checked) {
  return checked ? 0 : 1;
}
