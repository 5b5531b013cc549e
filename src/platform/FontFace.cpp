/*
 * Opens an installed font through FreeType, wraps it in a HarfBuzz font, and answers for glyph
 * outlines, shaped advances and text extents in device units. Open resolves the name with
 * MatchFont, sizes the face so that one pixel is one device unit, and stores the result in m_impl
 * only once everything has succeeded; while m_impl is null the getters give zero, false or an
 * empty name. Outlines are read from FreeType's glyph slot and handed to BuildGlyphOutline, while
 * both text measures go through HarfBuzz with the same load flags. Opening and closing a face take
 * the shared font mutex, and work on an open face does not.
 */
#include "FontFace.h"

#include "FontLibrary.h"
#include "FontMatch.h"
#include "MulDiv.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <hb-ft.h>
#include <hb.h>
#include <mutex>

namespace {
// Used for outlines and advances alike, so that both describe the same unhinted shapes. Embedded
// bitmaps are refused because only an outline can be converted.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
// Longest text shaped at once; HarfBuzz counts in int.
constexpr std::size_t kMaxShapedLength = 1u << 24;

// 26.6 to the nearest integer, halves away from zero.
std::int64_t Round26(std::int64_t v) {
  // Integer division truncates toward zero, so a negative value is negated first: 96 (1.5) gives 2
  // and -96 gives -2, where (-96 + 32) / 64 would give -1.
  return v >= 0 ? (v + 32) / 64 : -((-v + 32) / 64);
}

int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// 26.6 to 16.16 is a factor of 65536 / 64 = 1024, so 96 (1.5) becomes 98304. The product is formed
// in 64 bits and saturates rather than wraps.
std::int32_t Fixed26To16(FT_Pos v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(v) * 1024, INT32_MIN, INT32_MAX));
}

std::string CodepointName(char32_t codepoint) {
  // Room for "U+", up to eight hex digits and the terminator.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codepoint));
  return name;
}
} // namespace

struct CFontFace::CImpl {
  FT_Face m_face = nullptr;
  hb_font_t* m_font = nullptr;
  CFontMatch m_match;
  int m_nEmHeight = 0;
  int m_nAscent = 0;
  int m_nDescent = 0;

  // Takes the font mutex itself, which is not recursive, so a CImpl must never be destroyed by a
  // thread that already holds it. The face is freed once both HarfBuzz's reference and the one
  // from FT_New_Face are gone.
  ~CImpl() {
    std::lock_guard<std::mutex> lock(FontLibraryMutex());
    if (m_font)
      hb_font_destroy(m_font); // drops HarfBuzz's reference to the face
    if (m_face)
      FT_Done_Face(m_face);
  }
};

// Defaulted here rather than in the header, because unique_ptr needs the complete CImpl to delete
// it.
CFontFace::CFontFace() = default;
CFontFace::~CFontFace() = default;
CFontFace::CFontFace(CFontFace&& other) noexcept = default;
CFontFace& CFontFace::operator=(CFontFace&& other) noexcept = default;

bool CFontFace::Open(std::string_view faceName, int emHeight, bool bold, bool italic) {
  // Closing first means that any failure below leaves the face closed, not on its former font.
  Close();
  if (emHeight < 1 || emHeight > kMaxEmHeight)
    return false;
  auto impl = std::make_unique<CImpl>();
  // MatchFont locks the font mutex itself, so it has to run before the locked block below.
  if (!MatchFont(faceName, bold, italic, impl->m_match))
    return false;
  impl->m_nEmHeight = emHeight;
  {
    // impl is declared outside this block, so an early return releases the lock before impl's
    // destructor takes it again.
    std::lock_guard<std::mutex> lock(FontLibraryMutex());
    FT_Library library = FontLibrary();
    if (!library ||
        FT_New_Face(library, impl->m_match.m_strFile.c_str(), impl->m_match.m_nIndex, &impl->m_face))
      return false; // (the face pointer stays null on failure)
    FT_Face face = impl->m_face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emHeight)) != 0)
      return false; // impl's destructor closes the face, taking the lock itself
    // Symbol fonts may have no Unicode map. The second result is ignored, so a face with neither
    // map still opens.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
      FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    impl->m_font = hb_ft_font_create_referenced(face);
  }
  if (!impl->m_font)
    return false;
  hb_ft_font_set_load_flags(impl->m_font, kLoadFlags);
  hb_font_set_ppem(impl->m_font, 0, 0); // no device-table adjustments for hinted pixel sizes

  FT_Face face = impl->m_face;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int unitsPerEm = face->units_per_EM;
  // FreeType marks an absent OS/2 table with version 0xFFFF. A table whose two values are both
  // zero is passed over too, as it would give text no height.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    // For example, 1854 font units at 2048 per em and an em of 240 scale to 217.27, so the ascent
    // is 217.
    impl->m_nAscent = MulDiv(os2->usWinAscent, emHeight, unitsPerEm);
    impl->m_nDescent = MulDiv(os2->usWinDescent, emHeight, unitsPerEm);
  } else {
    impl->m_nAscent = MulDiv(face->ascender, emHeight, unitsPerEm);
    // The descender is negative below the baseline, while the descent is kept as a positive
    // distance.
    impl->m_nDescent = MulDiv(-face->descender, emHeight, unitsPerEm);
  }
  m_impl = std::move(impl);
  return true;
}

void CFontFace::Close() {
  m_impl.reset();
}

bool CFontFace::IsOpen() const {
  return m_impl != nullptr;
}

bool CFontFace::IsFallback() const {
  return m_impl && m_impl->m_match.m_bFallback;
}

// The reference points into the open face's data, so it must not be kept across Close or another
// Open.
const std::string& CFontFace::GetFamilyName() const {
  static const std::string empty;
  return m_impl ? m_impl->m_match.m_strFamily : empty;
}

int CFontFace::GetEmHeight() const {
  return m_impl ? m_impl->m_nEmHeight : 0;
}

int CFontFace::GetAscent() const {
  return m_impl ? m_impl->m_nAscent : 0;
}

int CFontFace::GetDescent() const {
  return m_impl ? m_impl->m_nDescent : 0;
}

bool CFontFace::GetGlyphOutline(char32_t codepoint, CGlyphOutline& outline, std::string& error) {
  outline.m_contours.clear();
  error.clear();
  if (!m_impl) {
    error = "No font is open.";
    return false;
  }
  hb_codepoint_t glyph = 0;
  // Glyph 0 is the missing-glyph box. It counts as a failure here, whereas MeasureText measures
  // it.
  if (!hb_font_get_nominal_glyph(m_impl->m_font, codepoint, &glyph) || glyph == 0) {
    error =
        "The font '" + m_impl->m_match.m_strFamily + "' has no character " + CodepointName(codepoint) + ".";
    return false;
  }
  FT_Face face = m_impl->m_face;
  if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    error = "The glyph of the character " + CodepointName(codepoint) +
            " could not be loaded from the font '" + m_impl->m_match.m_strFamily + "'.";
    return false;
  }
  // The slot belongs to the face and is refilled by the next load, so the edits below do not build
  // up from call to call.
  FT_Outline* source = &face->glyph->outline;
  const CFontMatch& match = m_impl->m_match;
  if (match.m_bEmbolden) {
    // As strong as FreeType's own synthetic bold: a 24th of the em.
    const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    FT_Outline_EmboldenXY(source, strength, strength);
  }
  if (match.m_bTransform) {
    FT_Matrix matrix;
    // FreeType wants 16.16 factors. With xy at 0.2, a point 100 units above the baseline moves 20
    // to the right.
    matrix.xx = static_cast<FT_Fixed>(match.m_transform[0] * 65536.0);
    matrix.xy = static_cast<FT_Fixed>(match.m_transform[1] * 65536.0);
    matrix.yx = static_cast<FT_Fixed>(match.m_transform[2] * 65536.0);
    matrix.yy = static_cast<FT_Fixed>(match.m_transform[3] * 65536.0);
    FT_Outline_Transform(source, &matrix);
  }
  // A blank glyph such as a space has no points and no contours; it succeeds with an empty
  // outline.
  const auto count = static_cast<std::size_t>(source->n_points > 0 ? source->n_points : 0);
  std::vector<CFixedPoint> points(count);
  std::vector<unsigned char> kinds(count);
  for (std::size_t i = 0; i < count; ++i) {
    points[i] = {Fixed26To16(source->points[i].x), Fixed26To16(source->points[i].y)};
    // The tag's low two bits tell on-curve, conic and cubic points apart; its other flags are
    // dropped.
    kinds[i] = static_cast<unsigned char>(FT_CURVE_TAG(source->tags[i]));
  }
  std::vector<int> ends(static_cast<std::size_t>(source->n_contours > 0 ? source->n_contours : 0));
  for (std::size_t i = 0; i < ends.size(); ++i)
    ends[i] = source->contours[i];
  // PostScript outlines run the other way round from TrueType ones; turn them so that filled
  // areas lie on the same side for every face. Each contour keeps its first point.
  if (source->flags & FT_OUTLINE_REVERSE_FILL) {
    std::size_t first = 0;
    for (const int end : ends) {
      const auto last = static_cast<std::size_t>(end);
      // A negative end becomes a huge size_t and is caught by the first test, so the reversals
      // stay within the vectors.
      if (last >= count || last < first)
        break; // BuildGlyphOutline refuses such contours
      // Points 0 1 2 3 become 0 3 2 1. The kinds are turned the same way so that each stays with
      // its point.
      std::reverse(points.begin() + static_cast<std::ptrdiff_t>(first + 1),
                   points.begin() + static_cast<std::ptrdiff_t>(last + 1));
      std::reverse(kinds.begin() + static_cast<std::ptrdiff_t>(first + 1),
                   kinds.begin() + static_cast<std::ptrdiff_t>(last + 1));
      first = last + 1;
    }
  }
  if (!BuildGlyphOutline(points, kinds, ends, outline)) {
    error = "The outline of the character " + CodepointName(codepoint) + " in the font '" +
            m_impl->m_match.m_strFamily + "' is damaged.";
    return false;
  }
  return true;
}

bool CFontFace::GetCharacterAdvances(std::u32string_view text, std::vector<int>& advances) {
  // Sized and zeroed before any check, so a failure still leaves one entry per character.
  advances.assign(text.size(), 0);
  if (!m_impl || text.size() > kMaxShapedLength)
    return false;
  if (text.empty())
    return true;
  const int length = static_cast<int>(text.size());
  hb_buffer_t* buffer = hb_buffer_create();
  // This level does not merge a combining mark into its base from the start, so characters keep
  // their own entries where shaping allows.
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  // Cluster values are indices into the text.
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), length, 0, length);
  // Set before the guess, which fills in only what is still unset, here script and language.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer);
  static const hb_feature_t kFeatures[] = {
      {HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('h', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
  };
  hb_shape(m_impl->m_font, buffer, kFeatures, sizeof kFeatures / sizeof kFeatures[0]);
  bool ok = hb_buffer_allocation_successful(buffer) != 0;
  if (ok) {
    unsigned glyphCount = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &glyphCount);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    // Exact advances per character in 26.6, each glyph's going to the character its cluster
    // starts at.
    std::vector<std::int64_t> exact(text.size(), 0);
    for (unsigned i = 0; i < glyphCount; ++i) {
      // Several glyphs may share a cluster, so their advances add up.
      if (infos[i].cluster < text.size())
        exact[infos[i].cluster] += positions[i].x_advance;
    }
    std::int64_t pen = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
      const std::int64_t next = pen + exact[k];
      // Rounding pen positions keeps errors from piling up: three advances of 90 (1.41) put the
      // pen at 1, 3 and 4, giving 1, 2, 1, where rounding each alone would total 3.
      advances[k] = ClampToInt(Round26(next) - Round26(pen));
      pen = next;
    }
  }
  hb_buffer_destroy(buffer);
  return ok;
}

// Empty text on an open face has width 0 but the full line height.
CTextExtent CFontFace::MeasureText(std::u32string_view text) {
  CTextExtent extent;
  if (!m_impl)
    return extent;
  std::int64_t width = 0;
  for (const char32_t c : text) {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(m_impl->m_font, c, &glyph))
      glyph = 0; // the missing-glyph box
    // Rounded per character, so the total can differ from the sum of GetCharacterAdvances even
    // without kerning.
    width += Round26(hb_font_get_glyph_h_advance(m_impl->m_font, glyph));
  }
  extent.m_nWidth = ClampToInt(width);
  extent.m_nHeight = m_impl->m_nAscent + m_impl->m_nDescent;
  return extent;
}
