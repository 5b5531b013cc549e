#pragma once

#include "model/FontStyle.h"
#include "model/ProjectEdit.h"
#include "objectdlg/ObjectChecks.h"

#include <memory>
#include <string>
#include <vector>

class CSDAData;

// The longest name of a saved font configuration.
inline constexpr int kMaxFontStyleName = 20;

// The project's saved font configurations replaced by styles (a change of the album).
std::unique_ptr<CProjectEdit> SetFontStyles(const CSDAData& data, std::vector<CFontStyle> styles);
// The configurations as they are now.
std::vector<CFontStyle> FontStylesOf(const CSDAData& data);

// Save Font: when the project holds a configuration equal to style (the name aside), false
// with the message naming it in double quotes.
bool CheckNewFontStyle(const CSDAData& data, const CFontStyle& style, CDlgMessage& message);
// The name dialog's OK: false with message 61507 when a configuration of that name exists
// (letter case counts).
bool CheckFontStyleName(const CSDAData& data, const std::string& name, CDlgMessage& message);
// The edit that appends style under name.
std::unique_ptr<CProjectEdit> AddFontStyleEdit(const CSDAData& data, CFontStyle style,
                                               const std::string& name);
// Delete Font: with nothing selected (index -1) false with message 61522; else the question
// ("Are you sure you want to delete "name"") as message, true.
bool DeleteFontStyleQuestion(const CSDAData& data, int index, CDlgMessage& message);
std::unique_ptr<CProjectEdit> RemoveFontStyleEdit(const CSDAData& data, int index);
