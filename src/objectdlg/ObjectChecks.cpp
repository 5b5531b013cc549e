/*
 * Supplies the texts, conversions and OK decisions behind the object dialogs, without showing
 * anything itself. The parsers and checks return false with a filled message, and write their
 * result only on success. The two Decide functions return a step together with the message that
 * belongs to it, testing in a fixed order where the first failure ends the matter. The effect
 * lists also serve as the decoding table of DescribeEffects.
 */
#include "objectdlg/ObjectChecks.h"

#include "objectdlg/PictureConversion.h"
#include "platform/MediaFiles.h"
#include "platform/PathUtil.h"
#include "platform/PictureTypes.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCaptionFormat = 25;  // "Slidewright - %s"
constexpr int kProgramName = 57344; // "Slidewright"
constexpr std::int64_t kMegabyte = 1048576;

std::vector<std::string> Texts(std::initializer_list<int> ids) {
  std::vector<std::string> texts;
  for (int id : ids)
    texts.emplace_back(ResourceString(id));
  return texts;
}

std::string Caption(int titleResource) {
  return FormatText(ResourceString(kCaptionFormat), {ResourceString(titleResource)});
}

// Returns a view into the caller's text, so that text must outlive the result. The cast is needed
// because isspace is undefined for negative char values.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

} // namespace

std::vector<std::string> HorizontalAlignTexts() {
  return Texts({61662, 61663, 61664, 61668});
}
std::vector<std::string> VerticalAlignTexts() {
  return Texts({61665, 61666, 61667, 61668});
}

int SliderFromScale(float scale) {
  // The tenths are cut, not rounded: 1.25 becomes 12. Limiting to the slider's range comes before
  // the cast to int.
  const double position = std::trunc(static_cast<double>(scale) * 10.0);
  return static_cast<int>(
      std::clamp(position, static_cast<double>(kScaleSliderMin), static_cast<double>(kScaleSliderMax)));
}

// Going through the slider loses finer digits: 1.25 gives position 12, which comes back as 1.2.
float ScaleFromSlider(int position) {
  return static_cast<float>(position * 0.1);
}

bool ParseScale(std::string_view text, float& scale, CDlgMessage& message) {
  // strtod needs a terminated string, which a string_view does not promise, hence the copy.
  const std::string digits(Trimmed(text));
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  // The end pointer must reach the end of the text, so "1.5x" is refused. Empty text would convert
  // to 0 without complaint, and a NaN would pass both range comparisons, so each has its own test.
  if (digits.empty() || end != digits.c_str() + digits.size() || !std::isfinite(value) || value < kMinScale ||
      value > kMaxScale) {
    message = {0, std::string(ResourceString(kProgramName)),
               FormatText("Please enter a number between %g and %g.",
                          {NumberText(kMinScale), NumberText(kMaxScale)}),
               IUserDialogs::EIcon::kWarning};
    return false;
  }
  scale = static_cast<float>(value);
  return true;
}

bool ParseOffset(std::string_view text, int& offset, CDlgMessage& message) {
  const std::string_view digits = Trimmed(text);
  const char* begin = digits.data();
  // from_chars does not accept a leading plus sign, so it is skipped by hand.
  if (!digits.empty() && digits.front() == '+')
    ++begin;
  int value = 0;
  const auto [end, error] = std::from_chars(begin, digits.data() + digits.size(), value);
  // "12.5" stops at the point and a number too large for int sets error; both are refused.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    message = {0, std::string(ResourceString(kProgramName)), "Please enter an integer.",
               IUserDialogs::EIcon::kWarning};
    return false;
  }
  offset = value;
  return true;
}

// %g writes six significant digits without trailing zeros, so the float nearest 1.2 shows as "1.2"
// and not with its conversion noise.
std::string ScaleText(float scale) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(scale));
  return buffer;
}

bool CheckPagePicture(const std::string& path, const CRegistrySettings& settings, CDlgMessage& message) {
  constexpr int kTooLarge = 42;
  constexpr int kImageImport = 61612;
  const CMediaSizeCheck check =
      CheckMediaFileSize(path, std::int64_t{settings.GetMaxFrameImageSize()} * kMegabyte, kTooLarge,
                         std::string(ResourceString(kImageImport)));
  if (check.m_bAccepted)
    return true;
  message = {kTooLarge, check.m_strCaption, check.m_strMessage, IUserDialogs::EIcon::kWarning};
  return false;
}

// The refusals leave m_eStep at its initial value; only an unchanged path and an accepted new
// picture set it.
CPageImageDecision DecidePageImageOk(const std::string& path, const std::string& openingPath,
                                     const CRegistrySettings& settings) {
  constexpr int kNoPicture = 35;
  constexpr int kNotFound = 53;
  constexpr int kUpdateProject = 61536;
  CPageImageDecision decision;
  if (path.empty()) {
    decision.m_message = {kNoPicture, std::string(ResourceString(kProgramName)),
                          std::string(ResourceString(kNoPicture)), IUserDialogs::EIcon::kWarning};
    return decision;
  }
  // Compared before the file is looked at, so a page whose picture has since been moved can still
  // be confirmed unchanged.
  if (path == openingPath) {
    decision.m_eStep = CPageImageDecision::kUnchanged;
    return decision;
  }
  // Set ahead of the tests so that both refusals below carry it; it stays set with kConvert too.
  decision.m_bSelectPath = true;
  // A wrong extension and a missing file give the same message.
  if (!IsPictureExtension(path) || !FileExists(path)) {
    decision.m_message = {kNotFound, Caption(kUpdateProject), std::string(ResourceString(kNotFound)),
                          IUserDialogs::EIcon::kError};
    return decision;
  }
  if (!CheckPagePicture(path, settings, decision.m_message))
    return decision;
  decision.m_eStep = CPageImageDecision::kConvert;
  return decision;
}

bool CheckPageText(const std::string& text, CDlgMessage& message) {
  constexpr int kNoText = 34;
  // Only truly empty text is refused; a single space passes.
  if (!text.empty())
    return true;
  message = {kNoText, std::string(ResourceString(kProgramName)), std::string(ResourceString(kNoText)),
             IUserDialogs::EIcon::kWarning};
  return false;
}

int StyleFromFont(int weight, bool italic) {
  // Bold is tested first and wins: bold italic gives 1, just like bold alone.
  if (weight == kFontWeightBold)
    return 1;
  return italic ? 2 : 0;
}

std::vector<std::string> CopyPageFromTexts(int first, int last) {
  std::vector<std::string> texts;
  // Both ends are included: 3 to 5 gives three texts, and a first above last gives none.
  for (int page = first; page <= last; ++page)
    texts.push_back(FormatText("%d", {std::to_string(page)}));
  return texts;
}

// With pages 1 to 10, a target of 0 is an error, 11 asks and 10 goes on to kConfirm. The source
// page is checked first, so its error hides one in the target.
CCopyPageDecision DecideCopyPageOk(std::string_view fromText, int to, int first, int last) {
  CCopyPageDecision decision;
  // atoi gives 0 for text without a number, which the range test refuses as long as first is above
  // 0.
  decision.m_nFrom = std::atoi(std::string(fromText).c_str());
  if (decision.m_nFrom < first || decision.m_nFrom > last) {
    decision.m_message = {61470, Caption(61469), std::string(ResourceString(61470)),
                          IUserDialogs::EIcon::kError};
    return decision;
  }
  if (to < first) {
    decision.m_message = {61472, Caption(61471), std::string(ResourceString(61472)),
                          IUserDialogs::EIcon::kError};
    return decision;
  }
  if (to > last) {
    decision.m_eStep = CCopyPageDecision::kAsk;
    decision.m_message = {61474, Caption(61473), std::string(ResourceString(61474)),
                          IUserDialogs::EIcon::kWarning};
    return decision;
  }
  decision.m_eStep = CCopyPageDecision::kConfirm;
  return decision;
}

std::vector<std::string> LinkTargetTexts() {
  return {"_blank", "_parent", "_self", "_top"};
}

// The position in the list is the code DescribeEffects looks up, with 0 meaning no effect;
// reordering would change what stored words mean. The same holds for the moving, spin and fade
// lists.
std::vector<std::string> SizingTexts() {
  return {"No Sizing", "Smaller to Bigger", "Bigger to Smaller"};
}
std::vector<std::string> SizingRefTexts() {
  return {"Start at Normal Size", "End at Normal Size"};
}
std::vector<std::string> MovingTexts() {
  return {"No Movement", "Left to Right", "Right to Left", "Move Up", "Move Down"};
}
std::vector<std::string> DistanceTexts() {
  return {"Move Small Distance", "Move Medium Distance", "Move Long Distance"};
}
std::vector<std::string> PositionRefTexts() {
  return {"Start at Original Position", "End at Original Position"};
}
std::vector<std::string> SpinTexts() {
  return {"No Spin", "Spin Clockwise", "Spin Counter-clockwise"};
}
std::vector<std::string> FadeTexts() {
  return {"No Fade", "Fade In", "Fade Out"};
}

// Sizing sits in bits 0-1, moving in 4-6, spin in 11-12 and fade in 13-14; other bits are ignored.
// 8225 is 1 + (2 << 4) + (1 << 13) and reads "Smaller to Bigger, Right to Left, Fade In".
std::string DescribeEffects(int word) {
  struct Group {
    std::vector<std::string> texts;
    int shift;
    // Applied after the shift, so it covers the group's low bits.
    int mask;
  };
  const Group groups[] = {
      {SizingTexts(), 0, 3}, {MovingTexts(), 4, 7}, {SpinTexts(), 11, 3}, {FadeTexts(), 13, 3}};
  std::string text;
  for (const Group& group : groups) {
    const int code = (word >> group.shift) & group.mask;
    // Code 0 is the "No ..." entry and adds nothing. The mask lets through codes past the end of a
    // list, such as 3 for sizing or 5 to 7 for moving, and these are skipped as well.
    if (code <= 0 || code >= static_cast<int>(group.texts.size()))
      continue;
    if (!text.empty())
      text += ", ";
    text += group.texts[static_cast<std::size_t>(code)];
  }
  return text.empty() ? "No effect" : text;
}
