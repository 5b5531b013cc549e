#pragma once

#include "model/EffectPreset.h"
#include "model/ImageLibrary.h"

#include <memory>
#include <string>
#include <vector>

class CSDAData;

// The album styles: a list of photographs becomes a whole album in one step. Codes 0-8 share
// one page scheme (0-4 "Generic" with the effect preset of the code, 5 "Classy", 6 "Peaceful",
// 7 "Energetic", 8 "Random"); 9 "Summer Vacation", 10 "Graduation", 11 "Holidays" and
// 12 "Standard Album" each have a scheme of their own.
enum EAlbumStyle : int {
  kStyleGenericFade = 0,
  kStyleClassy = 5,
  kStylePeaceful = 6,
  kStyleEnergetic = 7,
  kStyleRandom = 8,
  kStyleSummerVacation = 9,
  kStyleGraduation = 10,
  kStyleHolidays = 11,
  kStyleStandardAlbum = 12,
};

// Where the sample music, sound effects and backgrounds are, and the random source of the
// "Random" style (a clock-seeded one when empty).
struct CAlbumStyleEnv {
  std::string m_strAudioFolder; // the sample audio folder (holding Mono-HighBandwidth/ and SoundFX/)
  std::string m_strProgramPath; // the program's data folder (holding Image Samples/)
  EffectRandom m_random;
  EPictureHold m_pictureHold = EPictureHold::Memory; // where the photos' bytes stay until saved
  std::shared_ptr<CMediaSpool> m_pSpool;             // where those held in memory go instead, when given
};

// The sample files of the styles, by index and by name.
const std::vector<std::string>& StyleMusicNames();      // 14 entries
const std::vector<std::string>& StyleBackgroundNames(); // 11 entries
std::string StyleMusicPath(const CAlbumStyleEnv& env, const std::string& name);
std::string StyleBackgroundPath(const CAlbumStyleEnv& env, const std::string& name);
std::string StyleSoundEffectPath(const CAlbumStyleEnv& env, const std::string& name);

// The style code for a style's name ("Classy", "summer vacation", ...; letter case and blanks
// and underscores between words do not matter) or its number; -1 when there is none.
int AlbumStyleCode(const std::string& nameOrCode);
// The style's name, "" for an unknown code.
std::string AlbumStyleName(int code);

// The size (width, height) a page picture of iw x ih pixels is shown at on a canvas of cw x ch:
// pictures larger than factor times the canvas in either direction are scaled down to fit
// factor times the canvas (and 5 % more for style 0); smaller ones keep their size.
void FitPicture(int iw, int ih, int cw, int ch, int styleCode, float factor, int& width, int& height);
// The size a background picture is shown at: scaled up or down until it fills the canvas in
// one direction and fits in the other.
void FitBackground(int iw, int ih, int cw, int ch, int& width, int& height);

// Builds the album from the pictures into the project data (an empty entry ends the list). The
// pages are replaced, except when a style of codes 0-8 is given no pictures at all; the album
// title, links and publication fields stay. Unknown codes change nothing. A file that is not a
// picture that can be read (missing, damaged, a JPEG cut short) is left out, as though it had
// not been given, so that no object points at a picture the album does not have: the files
// left out are returned, in the order given.
std::vector<std::string> BuildAlbum(CSDAData& data, const std::vector<std::string>& pictures, int styleCode,
                                    const CAlbumStyleEnv& env);
