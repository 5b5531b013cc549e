#include "FontMatch.h"

#include "FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <string>
#include <vector>

namespace {
// Faces that the installed font packages have no alias for, with the closest installed face.
// The heavy ones are display faces that are bold even at normal weight.
struct CSubstitute {
  std::string_view m_strName;
  std::string_view m_strFamily;
  bool m_bHeavy;
};
constexpr CSubstitute kSubstitutes[] = {
    {"Arial Black", "DejaVu Sans", true},   // wide, heavy sans
    {"Georgia", "C059", false},             // large x-height, sturdy bracketed serifs
    {"Impact", "Nimbus Sans Narrow", true}, // heavy condensed sans
};

const FcChar8* AsFc(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

// Family names compare as fontconfig compares them: ASCII case and blanks do not count.
bool SameFamily(const FcChar8* a, const FcChar8* b) {
  auto fold = [](const FcChar8* s) {
    std::string folded;
    for (; *s; ++s) {
      if (*s != ' ')
        folded.push_back(*s >= 'A' && *s <= 'Z' ? static_cast<char>(*s - 'A' + 'a') : static_cast<char>(*s));
    }
    return folded;
  };
  return fold(a) == fold(b);
}

class CFcPattern {
public:
  explicit CFcPattern(FcPattern* pattern = nullptr) : m_pattern(pattern) {}
  ~CFcPattern() {
    if (m_pattern)
      FcPatternDestroy(m_pattern);
  }
  CFcPattern(const CFcPattern&) = delete;
  CFcPattern& operator=(const CFcPattern&) = delete;

  FcPattern* Get() const { return m_pattern; }
  void Reset(FcPattern* pattern) {
    if (m_pattern)
      FcPatternDestroy(m_pattern);
    m_pattern = pattern;
  }

private:
  FcPattern* m_pattern;
};

// The outcome of one fontconfig query for a family.
struct CQuery {
  CFcPattern m_font;
  // The face found is the family asked for or one of its strong aliases (the metric-compatible
  // ones), rather than a generic default that fontconfig offers for anything.
  bool m_bAnswers = false;
};

// Fonts installed both as PostScript Type 1 and as OpenType files may match the Type 1 file,
// whose kerning and shaping tables HarfBuzz cannot read; the same face's OpenType file is
// taken instead where there is one.
void PreferOpenTypeFile(FcPattern* font) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch)
    return;
  const std::string current(reinterpret_cast<const char*>(format));
  if (current == "TrueType" || current == "CFF")
    return;
  FcChar8* family = nullptr;
  int weight = 0, slant = 0, width = 0;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch ||
      FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) != FcResultMatch ||
      FcPatternGetInteger(font, FC_SLANT, 0, &slant) != FcResultMatch)
    return;
  if (FcPatternGetInteger(font, FC_WIDTH, 0, &width) != FcResultMatch)
    width = FC_WIDTH_NORMAL;
  for (const char* wanted : {"CFF", "TrueType"}) {
    CFcPattern pattern(FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, FC_FONTFORMAT, FcTypeString,
                                      reinterpret_cast<const FcChar8*>(wanted), FC_WEIGHT, FcTypeInteger,
                                      weight, FC_SLANT, FcTypeInteger, slant, nullptr));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WIDTH, nullptr);
    FcFontSet* set = pattern.Get() && objects ? FcFontList(nullptr, pattern.Get(), objects) : nullptr;
    if (objects)
      FcObjectSetDestroy(objects);
    // The Type 1 files of some faces do not state their width, so the nearest width is taken.
    FcPattern* best = nullptr;
    int bestDistance = 0;
    for (int i = 0; set && i < set->nfont; ++i) {
      int candidateWidth = FC_WIDTH_NORMAL;
      FcPatternGetInteger(set->fonts[i], FC_WIDTH, 0, &candidateWidth);
      const int distance = candidateWidth > width ? candidateWidth - width : width - candidateWidth;
      if (!best || distance < bestDistance) {
        best = set->fonts[i];
        bestDistance = distance;
      }
    }
    FcChar8* file = nullptr;
    const bool replaced = best && FcPatternGetString(best, FC_FILE, 0, &file) == FcResultMatch;
    if (replaced) {
      int index = 0;
      FcPatternGetInteger(best, FC_INDEX, 0, &index);
      const std::string path(reinterpret_cast<const char*>(file));
      FcPatternDel(font, FC_FILE);
      FcPatternDel(font, FC_INDEX);
      FcPatternDel(font, FC_FONTFORMAT);
      FcPatternAddString(font, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
      FcPatternAddInteger(font, FC_INDEX, index);
      FcPatternAddString(font, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>(wanted));
    }
    if (set)
      FcFontSetDestroy(set);
    if (replaced)
      return;
  }
}

void QueryFamily(const std::string& family, bool bold, bool italic, CQuery& query) {
  CFcPattern pattern(FcPatternCreate());
  if (!pattern.Get())
    return;
  if (!family.empty())
    FcPatternAddString(pattern.Get(), FC_FAMILY, AsFc(family));
  FcPatternAddInteger(pattern.Get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.Get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.Get(), FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(nullptr, pattern.Get(), FcMatchPattern))
    return;
  FcDefaultSubstitute(pattern.Get());

  // The names bound strongly: the one asked for and the aliases that stand for the same face.
  std::vector<const FcChar8*> strong;
  FcPatternIter it;
  FcPatternIterStart(pattern.Get(), &it);
  if (FcPatternFindIter(pattern.Get(), &it, FC_FAMILY)) {
    const int count = FcPatternIterValueCount(pattern.Get(), &it);
    for (int i = 0; i < count; ++i) {
      FcValue value;
      FcValueBinding binding;
      if (FcPatternIterGetValue(pattern.Get(), &it, i, &value, &binding) == FcResultMatch &&
          value.type == FcTypeString && binding == FcValueBindingStrong)
        strong.push_back(value.u.s);
    }
  }

  FcResult result = FcResultNoMatch;
  query.m_font.Reset(FcFontMatch(nullptr, pattern.Get(), &result));
  if (!query.m_font.Get() || result != FcResultMatch) {
    query.m_font.Reset(nullptr);
    return;
  }
  bool answers = false;
  FcChar8* name = nullptr;
  for (int i = 0; !answers && FcPatternGetString(query.m_font.Get(), FC_FAMILY, i, &name) == FcResultMatch;
       ++i) {
    for (const FcChar8* wanted : strong)
      answers = answers || SameFamily(name, wanted);
  }
  query.m_bAnswers = answers;
  PreferOpenTypeFile(query.m_font.Get());
}

bool Fill(const CQuery& query, bool fallback, CFontMatch& match) {
  FcPattern* font = query.m_font.Get();
  FcChar8* file = nullptr;
  if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
    return false;
  match = CFontMatch{};
  match.m_strFile = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
    match.m_nIndex = index;
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
    match.m_strFamily = reinterpret_cast<const char*>(family);
  match.m_bFallback = fallback;
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
    match.m_bEmbolden = embolden != FcFalse;
  FcMatrix* matrix = nullptr;
  if (FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix &&
      (matrix->xx != 1 || matrix->xy != 0 || matrix->yx != 0 || matrix->yy != 1)) {
    match.m_bTransform = true;
    match.m_transform[0] = matrix->xx;
    match.m_transform[1] = matrix->xy;
    match.m_transform[2] = matrix->yx;
    match.m_transform[3] = matrix->yy;
  }
  return true;
}
} // namespace

bool MatchFont(std::string_view faceName, bool bold, bool italic, CFontMatch& match) {
  std::lock_guard<std::mutex> lock(FontLibraryMutex());
  if (!InitFontConfig())
    return false;
  const std::string name(faceName.empty() ? kDefaultFontFace : faceName);
  {
    CQuery query;
    QueryFamily(name, bold, italic, query);
    if (query.m_bAnswers)
      return Fill(query, false, match);
  }
  for (const CSubstitute& substitute : kSubstitutes) {
    if (!SameFamily(AsFc(name), AsFc(std::string(substitute.m_strName))))
      continue;
    CQuery query;
    QueryFamily(std::string(substitute.m_strFamily), bold || substitute.m_bHeavy, italic, query);
    if (query.m_bAnswers)
      return Fill(query, false, match);
  }
  CQuery query;
  QueryFamily(std::string(kDefaultFontFace), bold, italic, query);
  if (!query.m_font.Get())
    QueryFamily(std::string(), bold, italic, query);
  return Fill(query, !faceName.empty(), match);
}
