/*
 * Supplies the font dialog's lists and the conversions between their texts and font values.
 * ListFontFaces queries fontconfig and merges the font files of a family into one entry with the
 * scripts they cover; the rest works on fixed tables. The texts returned here are also what the
 * dialog searches and parses, so FontStyleTexts, FontStyleText and ParseFontStyle must agree on
 * their wording.
 */
#include "objectdlg/FontLists.h"

#include "platform/MulDiv.h"
#include "platform/Screen.h"

#include <algorithm>
#include <cctype>
#include <fontconfig/fontconfig.h>
#include <map>
#include <memory>

namespace {

// Each script with a language whose letters stand for it.
struct CScript {
  const char* m_pName;
  const char* m_pLanguage;
};
constexpr CScript kScripts[] = {{"Western", "en"},   {"Central European", "cs"}, {"Cyrillic", "ru"},
                                {"Greek", "el"},     {"Turkish", "tr"},          {"Baltic", "lt"},
                                {"Vietnamese", "vi"}};

std::string Folded(std::string_view text) {
  std::string folded(text);
  // The character is taken as unsigned because std::tolower is undefined for negative values,
  // which bytes above 127 would be where char is signed.
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return folded;
}

// One deleter serves all three fontconfig types by overload; unique_ptr does not call it for a
// null pointer.
struct CFcDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

} // namespace

std::vector<CInstalledFace> ListFontFaces() {
  std::vector<CInstalledFace> faces;
  if (FcInit() == FcFalse)
    return faces;
  std::unique_ptr<FcPattern, CFcDeleter> pattern(FcPatternCreate());
  // Asks for outline fonts, which leaves bitmap fonts out of the list.
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  std::unique_ptr<FcObjectSet, CFcDeleter> objects(
      FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_LANG, nullptr));
  std::unique_ptr<FcFontSet, CFcDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
  if (!set)
    return faces;
  std::map<std::string, CInstalledFace> byName; // folded name -> face
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    FcChar8* format = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
      continue;
    // TrueType and OpenType outlines only (no Type 1).
    if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch) {
      const std::string kind = reinterpret_cast<const char*>(format);
      if (kind != "TrueType" && kind != "CFF")
        continue;
    }
    // The text belongs to the font set, so it is copied before the set is freed.
    const std::string name = reinterpret_cast<const char*>(family);
    // Regular, bold and italic files of a family meet in one entry, even when their names differ
    // in letter case. The first spelling found is shown, and the map also gives the faces their
    // alphabetical order.
    CInstalledFace& face = byName[Folded(name)];
    if (face.m_strFamily.empty())
      face.m_strFamily = name;
    FcLangSet* languages = nullptr;
    // A font without language data stays in the list; it gets Western in the loop below.
    if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &languages) != FcResultMatch)
      continue;
    for (const CScript& script : kScripts) {
      const bool covered =
          FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(script.m_pLanguage)) == FcLangEqual;
      if (covered &&
          std::find(face.m_scripts.begin(), face.m_scripts.end(), script.m_pName) == face.m_scripts.end())
        face.m_scripts.emplace_back(script.m_pName);
    }
  }
  for (auto& [key, face] : byName) {
    // Listed in the order of ScriptTexts(), Western always.
    std::vector<std::string> scripts;
    for (const CScript& script : kScripts) {
      const bool western = std::string_view(script.m_pName) == "Western";
      if (western ||
          std::find(face.m_scripts.begin(), face.m_scripts.end(), script.m_pName) != face.m_scripts.end())
        scripts.emplace_back(script.m_pName);
    }
    face.m_scripts = std::move(scripts);
    faces.push_back(std::move(face));
  }
  return faces;
}

std::vector<std::string> FontStyleTexts() {
  return {"Regular", "Italic", "Bold", "Bold Italic"};
}

std::string FontStyleText(int weight, bool italic) {
  // Weights are reduced to two: 600 counts as regular, 700 and above as bold.
  const bool bold = weight >= 700;
  if (bold)
    return italic ? "Bold Italic" : "Bold";
  return italic ? "Italic" : "Regular";
}

bool ParseFontStyle(std::string_view style, int& weight, bool& italic) {
  const std::string folded = Folded(style);
  if (folded == "regular" || folded == "italic" || folded == "bold" || folded == "bold italic") {
    // rfind with position 0 tests the beginning of the text, so "Bold Italic" gives 700 and
    // italic. For an unknown text both outputs stay untouched.
    weight = folded.rfind("bold", 0) == 0 ? 700 : 400;
    italic = folded.find("italic") != std::string::npos;
    return true;
  }
  return false;
}

std::vector<std::string> FontSizeTexts() {
  return {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
}

const std::vector<CNamedColour>& FontColours() {
  // The values are COLORREFs with red in the lowest byte, so red is 0x0000FF and blue 0xFF0000.
  static const std::vector<CNamedColour> colours = {
      {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
      {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
      {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
      {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF}};
  return colours;
}

std::string ColourName(COLORREF colour) {
  for (const CNamedColour& named : FontColours()) {
    // The top byte is ignored in the comparison. A colour outside the table gives an empty name,
    // which SetFont takes as the sign to add a custom item.
    if (named.m_crColour == (colour & 0xFFFFFF))
      return named.m_pName;
  }
  return {};
}

std::vector<std::string> ScriptTexts() {
  std::vector<std::string> texts;
  for (const CScript& script : kScripts)
    texts.emplace_back(script.m_pName);
  return texts;
}

int FontHeightOfPoints(int points) {
  // A point is 1/72 inch: 18 points at 96 dpi give 18 * 96 / 72 = 24 pixels, returned as -24.
  return -MulDiv(points, GetScreenDpi(), 72);
}

int FindItemByPrefix(const std::vector<std::string>& items, std::string_view text) {
  // An empty text is a prefix of every item, so without this test it would select the first one.
  if (text.empty())
    return -1;
  const std::string wanted = Folded(text);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The first match wins, so order counts: "bold" finds "Bold" because it stands before "Bold
    // Italic".
    if (Folded(items[i]).rfind(wanted, 0) == 0)
      return static_cast<int>(i);
  }
  return -1;
}
