#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

class CRegistrySettings;

// What the preference pages show and write, below their widgets.

// The bit-rate slider: positions 1 to 6 stand for these kbit/s.
constexpr std::array<int, 6> kSliderBitRates = {16, 24, 32, 64, 96, 128};
// 1..6 for a bit rate of the slider, else 0.
int BitRateSliderPosition(int bitRate);
// The kbit/s of a slider position; -1 outside 1..6 (nothing is written then).
int SliderBitRate(int position);

// The Compression page's values as it opens. A bit rate the slider does not know (a missing
// one included) is repaired to 24 and a quality above 100 (as an unsigned number, so a missing
// -1 too) to 80; both repairs are written at once, whatever the sheet ends with.
struct CCompressionValues {
  int m_nBitRate = 24;
  int m_nJpgQuality = 80;
  int m_nResizeImages = -1;
};
CCompressionValues OpenCompressionValues(CRegistrySettings& settings);
void WriteCompressionValues(CRegistrySettings& settings, int sliderPosition, int quality, bool resizeImages);

// One number field of the Limits page.
struct CLimitField {
  std::string_view m_strLabel;
  std::string_view m_strUnit;
  std::string_view m_strGroup;
  std::string_view m_strValueName; // the setting it shows and writes
  int m_nMinimum;
  int m_nMaximum;
};
extern const std::array<CLimitField, 8> kLimitFields;
// The field's text as its number when it is an integer within the field's range.
std::optional<int> ParseLimit(const CLimitField& field, std::string_view text);
// What the page tells a person whose entry is refused.
std::string LimitRangeMessage(const CLimitField& field);

// The Program Settings page: "Display Wizard at Startup" is checked for any non-zero value
// (a missing -1 included); "Display Thumbnail Viewer Warning" exactly when the stored value is
// 0, and writes 0 when checked, 1 when not.
bool ShowWizardChecked(int storedValue);
int ShowWizardValue(bool checked);
bool ThumbnailWarningChecked(int storedValue);
int ThumbnailWarningValue(bool checked);
