/*
 * Maps style names to codes, works out sample file paths and display sizes, and turns a list of
 * photographs into an album. BuildAlbum cuts the list at the first empty entry, drops what cannot
 * be read as a picture, makes sure there is a random source, and hands the rest to the builder
 * that belongs to the style code. The two name lookups share one table, and the two fitting
 * functions share one guarded conversion to whole pixels.
 */
#include "model/AlbumStyles.h"

#include "model/AlbumBuilder.h"
#include "model/PictureReadAhead.h"
#include "platform/PathUtil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

// AlbumStyleCode and AlbumStyleName both search this table. A new row also needs the limit of 12
// in AlbumStyleCode raised and a case in BuildAlbum, or its number is refused and its code builds
// nothing.
const std::array<std::pair<int, const char*>, 13> kStyleNames = {{
    {0, "Generic"},
    {1, "Slide Right"},
    {2, "Slide Left"},
    {3, "Slide Down"},
    {4, "Slide Up"},
    {5, "Classy"},
    {6, "Peaceful"},
    {7, "Energetic"},
    {8, "Random"},
    {9, "Summer Vacation"},
    {10, "Graduation"},
    {11, "Holidays"},
    {12, "Standard Album"},
}};

// Lower-case letters and digits only: "Summer Vacation", "summer_vacation" and "SUMMERVACATION"
// compare equal.
std::string Simplified(const std::string& text) {
  std::string out;
  // Taken as unsigned because isalnum and tolower are undefined for the negative values that bytes
  // above 0x7F give where char is signed.
  for (const unsigned char c : text)
    if (std::isalnum(c))
      out += static_cast<char>(std::tolower(c));
  return out;
}

// Converting a double outside the range of int is undefined, so NaN, infinities and magnitudes
// from 2e9 up give 0.
int Truncated(double value) {
  return std::isfinite(value) && std::fabs(value) < 2e9 ? static_cast<int>(value) : 0;
}

} // namespace

const std::vector<std::string>& StyleMusicNames() {
  static const std::vector<std::string> names = {
      "Classical.mp3",  "Easy.mp3",         "Rockin.mp3",      "Happy.mp3",  "Beginning.mp3",
      "Rhythm.mp3",     "Rockin2.mp3",      "Groove.mp3",      "Excite.mp3", "Strong Beat.mp3",
      "Synth Beat.mp3", "Riding Along.mp3", "Get Started.mp3", "Wake Up.mp3"};
  return names;
}

const std::vector<std::string>& StyleBackgroundNames() {
  static const std::vector<std::string> names = {
      "Clouds.jpg",          "Stream.jpg", "Kaleidoscope.jpg", "album.jpg", "graduation_still_3caps.jpg",
      "summer_vacation.jpg", "xmas.jpg",   "Sunset.jpg",       "Blue.jpg",  "Sunflower.jpg",
      "Yellow.jpg"};
  return names;
}

std::string StyleMusicPath(const CAlbumStyleEnv& env, const std::string& name) {
  return AddBackslash(env.m_strAudioFolder) + "Mono-HighBandwidth/15sec/" + name;
}

std::string StyleBackgroundPath(const CAlbumStyleEnv& env, const std::string& name) {
  return AddBackslash(env.m_strProgramPath) + "Image Samples/Background/" + name;
}

std::string StyleSoundEffectPath(const CAlbumStyleEnv& env, const std::string& name) {
  return AddBackslash(env.m_strAudioFolder) + "SoundFX/" + name;
}

int AlbumStyleCode(const std::string& nameOrCode) {
  int code = -1;
  const char* end = nameOrCode.data() + nameOrCode.size();
  const auto [ptr, error] = std::from_chars(nameOrCode.data(), end, code);
  // A number counts only when it takes up the whole text: "12" gives 12, while "13" and "-3" give
  // -1 without a look at the names. "5x" goes on to the name search and matches nothing there.
  if (error == std::errc() && ptr == end && !nameOrCode.empty())
    return code >= 0 && code <= 12 ? code : -1;
  const std::string wanted = Simplified(nameOrCode);
  for (const auto& [styleCode, name] : kStyleNames)
    if (Simplified(name) == wanted && !wanted.empty())
      return styleCode;
  return -1;
}

std::string AlbumStyleName(int code) {
  for (const auto& [styleCode, name] : kStyleNames)
    if (styleCode == code)
      return name;
  return {};
}

// With factor 0.5, a 1600 x 800 picture on an 800 x 600 canvas is the wider in proportion (2
// against 1.33), so f is 0.5 * 800 / 1600 = 0.25 and the result 400 x 200. A side that is zero or
// negative leaves the picture's own size in the results.
void FitPicture(int iw, int ih, int cw, int ch, int styleCode, float factor, int& width, int& height) {
  width = iw;
  height = ih;
  if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= 0)
    return;
  const float fw = static_cast<float>(iw), fh = static_cast<float>(ih);
  const float fcw = static_cast<float>(cw), fch = static_cast<float>(ch);
  if (!(fw > factor * fcw || fh > factor * fch))
    return; // never enlarged
  // The side that would overflow decides: a picture wider than the canvas in proportion is
  // fitted to its width, a taller one to its height.
  float f = fcw / fch >= fw / fh ? factor * fch / fh : factor * fcw / fw;
  // Reached only by pictures being scaled down, so a small picture keeps its full size in style 0
  // too.
  if (styleCode == 0)
    f *= 0.95f;
  width = Truncated(static_cast<double>(fw * f));
  height = Truncated(static_cast<double>(fh * f));
}

// Unlike FitPicture this also enlarges, and it gives 0 x 0 for a side that is not positive. A 400
// x 400 picture on an 800 x 600 canvas gets f = 600 / 400 = 1.5 and becomes 600 x 600.
void FitBackground(int iw, int ih, int cw, int ch, int& width, int& height) {
  width = height = 0;
  if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= 0)
    return;
  const float fw = static_cast<float>(iw), fh = static_cast<float>(ih);
  const float fcw = static_cast<float>(cw), fch = static_cast<float>(ch);
  const float f = fcw / fch >= fw / fh ? fch / fh : fcw / fw;
  width = Truncated(static_cast<double>(fw * f));
  height = Truncated(static_cast<double>(fh * f));
}

std::vector<std::string> BuildAlbum(CSDAData& data, const std::vector<std::string>& pictures, int styleCode,
                                    const CAlbumStyleEnv& env) {
  // An empty entry ends the list.
  std::vector<std::string> given;
  for (const std::string& entry : pictures) {
    if (entry.empty())
      break;
    given.push_back(entry);
  }
  // The loop copies everything unless it meets an empty entry, so a shorter copy means there was
  // one.
  const bool endsWithEmpty = given.size() < pictures.size();
  CPictureReadAhead readAhead(given, env.m_pictureHold, env.m_pSpool.get());
  std::vector<std::string> list, leftOut;
  for (const std::string& path : given)
    (readAhead.IsPicture(path) ? list : leftOut).push_back(path);
  // The caller's settings are const, so a missing random source is filled in on a copy.
  CAlbumStyleEnv withRandom = env;
  if (!withRandom.m_random)
    withRandom.m_random = MakeSeededEffectRandom();
  if (styleCode >= 0 && styleCode <= kStyleRandom) {
    // The generic scheme ends a list that ends in an empty entry with a leaving page.
    if (endsWithEmpty)
      list.emplace_back();
    BuildGenericAlbum(data, list, styleCode, withRandom);
    return leftOut;
  }
  switch (styleCode) {
  case kStyleSummerVacation:
    BuildSummerVacationAlbum(data, list, withRandom);
    break;
  case kStyleGraduation:
    BuildGraduationAlbum(data, list, withRandom);
    break;
  case kStyleHolidays:
    BuildHolidaysAlbum(data, list, withRandom);
    break;
  case kStyleStandardAlbum:
    BuildStandardAlbum(data, list, withRandom);
    break;
  // An unknown code leaves data alone, but the pictures have been checked by then and the
  // unreadable ones are still returned.
  default:
    break;
  }
  return leftOut;
}
