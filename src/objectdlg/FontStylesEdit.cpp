/*
 * Turns changes of the project's saved font configurations into undoable edits, and runs the
 * checks a dialog makes beforehand. Each change takes one path: FontStylesOf copies the current
 * list, the copy is altered, and SetFontStyles wraps it in an edit that replaces the whole list.
 * Nothing in the project changes until Apply runs. An edit carries the list as it stood when
 * built, so a change applied in between would be overwritten.
 */
#include "objectdlg/FontStylesEdit.h"

#include "model/SDAData.h"
#include "platform/StringTable.h"

#include <utility>

namespace {

// Puts a list of configurations in place of the project's; what it replaced undoes it.
class CFontStylesEdit : public CProjectEdit {
public:
  explicit CFontStylesEdit(std::vector<CFontStyle> styles) : m_styles(std::move(styles)) {}

  // The undo is the same kind of edit holding the former list, so applying the undo returns the
  // redo.
  std::unique_ptr<CProjectEdit> Apply(CSDAData& data) override {
    // Taken before the clear below; afterwards there would be nothing left to restore.
    auto undo = std::make_unique<CFontStylesEdit>(FontStylesOf(data));
    data.m_fontStyles.clear();
    for (const CFontStyle& style : m_styles)
      data.AddFontStyle(style);
    return undo;
  }
  CProjectChange Change() const override { return {CProjectChange::kAlbum, -1}; }

private:
  // The complete list to install, not a difference from the present one.
  std::vector<CFontStyle> m_styles;
};

} // namespace

std::vector<CFontStyle> FontStylesOf(const CSDAData& data) {
  std::vector<CFontStyle> styles;
  for (const auto& style : data.m_fontStyles) {
    // An empty pointer has no configuration to copy and is left out.
    if (style)
      styles.push_back(*style);
  }
  return styles;
}

// The project is not read here: the list needed for undo is taken when the edit is applied.
std::unique_ptr<CProjectEdit> SetFontStyles(const CSDAData& /*data*/, std::vector<CFontStyle> styles) {
  return std::make_unique<CFontStylesEdit>(std::move(styles));
}

// On true the message is left untouched, so the caller looks at it only after false.
bool CheckNewFontStyle(const CSDAData& data, const CFontStyle& style, CDlgMessage& message) {
  const CFontStyle* equal = data.FindEqualFontStyle(style);
  if (equal == nullptr)
    return true;
  message = {61519, std::string(ResourceString(57344)),
             std::string(ResourceString(61519)) + "\"" + equal->m_strName + "\"",
             IUserDialogs::EIcon::kInformation};
  return false;
}

bool CheckFontStyleName(const CSDAData& data, const std::string& name, CDlgMessage& message) {
  if (!data.FontStyleNameExists(name))
    return true;
  message = {61507, std::string(ResourceString(57344)), std::string(ResourceString(61507)),
             IUserDialogs::EIcon::kWarning};
  return false;
}

std::unique_ptr<CProjectEdit> AddFontStyleEdit(const CSDAData& data, CFontStyle style,
                                               const std::string& name) {
  std::vector<CFontStyle> styles = FontStylesOf(data);
  // The given name replaces whatever name style arrived with.
  style.m_strName = name;
  styles.push_back(std::move(style));
  return SetFontStyles(data, std::move(styles));
}

// Unlike the checks above, this fills message in both cases: with a notice on false, with the
// question to ask on true.
bool DeleteFontStyleQuestion(const CSDAData& data, int index, CDlgMessage& message) {
  // The range is tested first because a negative index cast to size_t would become a huge
  // subscript.
  if (index < 0 || index >= static_cast<int>(data.m_fontStyles.size()) ||
      !data.m_fontStyles[static_cast<std::size_t>(index)]) {
    message = {61522, std::string(ResourceString(57344)), std::string(ResourceString(61522)),
               IUserDialogs::EIcon::kInformation};
    return false;
  }
  message = {61520, std::string(ResourceString(61521)),
             std::string(ResourceString(61520)) + " \"" +
                 data.m_fontStyles[static_cast<std::size_t>(index)]->m_strName + "\"",
             IUserDialogs::EIcon::kWarning};
  return true;
}

std::unique_ptr<CProjectEdit> RemoveFontStyleEdit(const CSDAData& data, int index) {
  std::vector<CFontStyle> styles = FontStylesOf(data);
  // An index outside the list removes nothing; the edit returned then installs the same
  // configurations again.
  if (index >= 0 && index < static_cast<int>(styles.size()))
    styles.erase(styles.begin() + index);
  return SetFontStyles(data, std::move(styles));
}
