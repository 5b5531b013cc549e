#pragma once

#include "objectdlg/ObjectValues.h"
#include "platform/UserDialogs.h"

#include <string>
#include <string_view>
#include <vector>

class CRegistrySettings;

// A message a dialog shows before it stays open: the resource it comes from (0 for a text
// of the platform's own), its caption and text and icon.
struct CDlgMessage {
  int m_nResource = 0;
  std::string m_strCaption;
  std::string m_strText;
  IUserDialogs::EIcon m_eIcon = IUserDialogs::EIcon::kWarning;
  bool operator==(const CDlgMessage&) const = default;
};

// The combo texts of the alignments, in code order.
std::vector<std::string> HorizontalAlignTexts(); // "Left", "Center", "Right", "Defined"
std::vector<std::string> VerticalAlignTexts();   // "Top", "Middle", "Bottom", "Defined"
// The x and y boxes are used only with "Defined".
inline bool OffsetEnabled(int align) {
  return align == kAlignDefined;
}

// Scale sliders run from -100 to 100 in tenths of the scale.
inline constexpr int kScaleSliderMin = -100;
inline constexpr int kScaleSliderMax = 100;
inline constexpr float kMinScale = -10.0f;
inline constexpr float kMaxScale = 10.0f;
int SliderFromScale(float scale);    // trunc(scale x 10)
float ScaleFromSlider(int position); // position x 0.1
// A scale box's text as a number within -10 and 10; false (with the platform's range message)
// otherwise.
bool ParseScale(std::string_view text, float& scale, CDlgMessage& message);
// An offset box's text as an integer; false (with the platform's integer message) otherwise.
bool ParseOffset(std::string_view text, int& offset, CDlgMessage& message);
// A scale as its box shows it.
std::string ScaleText(float scale);

// The media size check of a picture chosen for a page ("MaxFrameImageSize" megabytes,
// message 42, caption "Image Import"); an empty message when it passes.
bool CheckPagePicture(const std::string& path, const CRegistrySettings& settings, CDlgMessage& message);

// What OK of "Page Image" decides before the picture is converted.
struct CPageImageDecision {
  enum EStep {
    kRefused,   // m_message is shown, the dialog stays open
    kUnchanged, // the picture was not changed: close without converting
    kConvert,   // a new picture: convert it, then close
  };
  EStep m_eStep = kRefused;
  CDlgMessage m_message;
  bool m_bSelectPath = false; // the path box's text is selected (else only focused)
};
CPageImageDecision DecidePageImageOk(const std::string& path, const std::string& openingPath,
                                     const CRegistrySettings& settings);

// OK of "Page Text": an empty text is refused with message 34.
bool CheckPageText(const std::string& text, CDlgMessage& message);

// Font dialog result -> text style: 1 (bold) when the weight is exactly 700, else 2 when
// italic, else 0.
int StyleFromFont(int weight, bool italic);
inline constexpr int kFontWeightNormal = 400;
inline constexpr int kFontWeightBold = 700;

// "Copy Page": the FROM texts ("%d" from first to last) and the proposed TO (index + 2, the
// page after the one shown).
std::vector<std::string> CopyPageFromTexts(int first, int last);
inline int ProposedCopyTarget(int fromIndex) {
  return fromIndex + 2;
}
// OK of "Copy Page" with FROM and TO read from the controls.
struct CCopyPageDecision {
  enum EStep {
    kRefused, // m_message is shown, the dialog stays open
    kAsk,     // m_message is the "Insert Frame" question; OK confirms; the dialog closes
    kConfirm, // the copy happens; the dialog closes
  };
  EStep m_eStep = kRefused;
  CDlgMessage m_message;
  int m_nFrom = 0; // FROM as a number (text that is no number reads as 0)
};
CCopyPageDecision DecideCopyPageOk(std::string_view fromText, int to, int first, int last);

// The target combo of the link dialog.
std::vector<std::string> LinkTargetTexts(); // "_blank", "_parent", "_self", "_top"

// The names of the effect groups' choices, in code order (as the effects dialog shows them).
std::vector<std::string> SizingTexts();
std::vector<std::string> SizingRefTexts();
std::vector<std::string> MovingTexts();
std::vector<std::string> DistanceTexts();
std::vector<std::string> PositionRefTexts();
std::vector<std::string> SpinTexts();
std::vector<std::string> FadeTexts();
// A short description of an effect word ("Smaller to Bigger, Fade In"; "No effect").
std::string DescribeEffects(int word);
