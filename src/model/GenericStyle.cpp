/*
 * Lays out an album as a run of pages: a growing title, a still title, an entrance page and a
 * still page per picture, then two closing pages. The style code selects durations, font, colour,
 * music and background, and also serves as the pictures' effect preset. From the second picture
 * on, an entrance page also carries the exit of the picture before it. Random styles draw from the
 * generator in env, so the order of calls affects the result.
 */
#include "model/AlbumBuilder.h"
#include "platform/StringTable.h"

#include <optional>

namespace {

// In the effect word 8192 is fade 1 at bit 13; the remaining 5 is sizing 1 plus sizing reference 1
// shifted by 2.
constexpr int kGrowsIn = 8197;     // smaller to bigger, ends at normal size; fades in
constexpr int kShrinksOut = 16386; // bigger to smaller from normal size; fades out

struct CGenericParameters {
  double m_dShow; // how long a picture stays
  double m_dMove; // how long an entrance or exit takes
  int m_nFont;    // string resource
  COLORREF m_crColour;
  int m_nMusic;      // index into the sample music, -1 none
  int m_nBackground; // index into the sample backgrounds, -1 none
};

double Draw(const EffectRandom& random) {
  return random() / 32767.0;
}

CGenericParameters ParametersOf(int code, const EffectRandom& random) {
  switch (code) {
  case kStyleClassy:
    return {3.0, 3.0, 61677, 0x000080, 0, 0};
  case kStylePeaceful:
    return {2.0, 1.0, 61678, 0xFFFF00, 1, 1};
  case kStyleEnergetic:
    return {1.5, 0.5, 61679, 0x00FFFF, 2, 2};
  case kStyleRandom: {
    const double show = 2.0 + Draw(random);
    const double move = 0.5 + Draw(random);
    // Taken modulo the list size, so both lists must hold a name; with three names a draw of 5
    // picks index 2.
    const int music = random() % static_cast<int>(StyleMusicNames().size());
    const int background = random() % static_cast<int>(StyleBackgroundNames().size());
    return {show, move, 61680, 0x000050, music, background};
  }
  default:
    return {2.0, 0.75, 61675, 0x808080, -1, -1};
  }
}

// What a picture page shows of the picture before it.
struct CShownPicture {
  std::string m_strPath;
  int m_nWidth, m_nHeight;
};

} // namespace

void BuildGenericAlbum(CSDAData& data, const std::vector<std::string>& pictures, int styleCode,
                       const CAlbumStyleEnv& env) {
  const EffectRandom& random = env.m_random;
  CGenericParameters p = ParametersOf(styleCode, random);
  CAlbumBuilder album(data, env, styleCode, std::string(ResourceString(p.m_nFont)), p.m_crColour, 1.0f);
  if (p.m_nMusic >= 0)
    album.SetMusic(StyleMusicPath(env, StyleMusicNames()[static_cast<std::size_t>(p.m_nMusic)]), true);
  if (p.m_nBackground >= 0)
    album.SetBackground(StyleBackgroundPath(env, StyleBackgroundNames()[static_cast<std::size_t>(p.m_nBackground)]),
                        true);
  // Without pictures the existing pages stay; only the style settings above have been applied.
  if (pictures.empty())
    return;

  album.DeleteAllPages();
  const std::string title = data.m_strAlbumTitle.empty() ? std::string(ResourceString(61674)) : data.m_strAlbumTitle;
  album.Put(album.AppendPage(p.m_dMove), album.Text(title, 24, 50))->UnpackEffects(kGrowsIn);
  album.Put(album.AppendPage(p.m_dShow), album.Text(title, 24, 50))->UnpackEffects(0);

  std::optional<CShownPicture> previous;
  // Needs previous to be set; its recorded display size makes the picture leave at the size it was
  // shown.
  auto leaving = [&](CSDAFrame* page) {
    auto object = album.PictureSized(previous->m_strPath, previous->m_nWidth, previous->m_nHeight);
    ApplyEffectPreset(object.get(), 2, styleCode, random);
    page->AddObject(std::move(object));
  };
  for (const std::string& entry : pictures) {
    // Drawn anew for each entry, so the title pages use the first values and the closing pages the
    // last ones.
    if (styleCode == kStyleRandom) {
      p.m_dShow = 2.0 + Draw(random);
      p.m_dMove = 0.2 + Draw(random);
    }
    // An empty entry ends the list, even with more behind it, and gives the last picture its exit
    // page: A, B and an empty entry make nine pages in all.
    if (entry.empty()) {
      if (previous)
        leaving(album.AppendPage(p.m_dMove));
      break;
    }
    auto entering = album.Picture(entry);
    const CShownPicture shown{entry, entering->m_nDisplayWidth, entering->m_nDisplayHeight};
    ApplyEffectPreset(entering.get(), 0, styleCode, random);
    CSDAFrame* enter = album.AppendPage(p.m_dMove);
    enter->AddObject(std::move(entering));
    if (previous)
      leaving(enter);
    auto staying = album.PictureSized(entry, shown.m_nWidth, shown.m_nHeight);
    // Phase 1 gives effect word 0, so the still picture is centred without any effect.
    ApplyEffectPreset(staying.get(), 1, styleCode, random);
    album.AppendPage(p.m_dShow)->AddObject(std::move(staying));
    previous = shown;
  }

  const std::string_view end = ResourceString(61676);
  album.Put(album.AppendPage(p.m_dShow), album.Text(end, 24, 50))->UnpackEffects(0);
  album.Put(album.AppendPage(p.m_dMove), album.Text(end, 24, 50))->UnpackEffects(kShrinksOut);
}
