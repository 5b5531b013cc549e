#pragma once

#include <string>
#include <string_view>

// The album sizes step 1 offers: three presets and a size of the person's own.
enum EAlbumSize : int {
  kAlbumSmall = 0,   // 300 x 225
  kAlbumMedium = 1,  // 460 x 345
  kAlbumLarge = 2,   // 640 x 480
  kAlbumDefined = 3, // any other size, typed into Width and Height
};

struct CCanvasSize {
  int m_nWidth = 0;
  int m_nHeight = 0;
  bool operator==(const CCanvasSize&) const = default;
};

// The size of a preset; {0, 0} for kAlbumDefined or an unknown index.
CCanvasSize AlbumSizePreset(int preset);
// The combo's choice for a canvas: the preset of exactly that size, else kAlbumDefined.
EAlbumSize AlbumSizeOf(int width, int height);
// The combo's text for a choice ("Small", "Medium", "Large", "Defined").
std::string_view AlbumSizeName(int preset);

// What a Width or Height box holds: a whole number from 1 to the largest canvas the settings
// allow, or the message box that refuses it ("Invalid canvas width, please enter a value
// between 1 and 1600.").
struct CCanvasCheck {
  bool m_bValid = false;
  int m_nValue = 0;
  std::string m_strCaption; // empty when valid
  std::string m_strMessage;
};
CCanvasCheck CheckCanvasWidth(std::string_view text, int maxWidth);
CCanvasCheck CheckCanvasHeight(std::string_view text, int maxHeight);

// A background picture larger than 1625 x 1079 pixels is brought within it, keeping its
// proportions; a smaller one keeps its size.
CCanvasSize FitBackgroundPicture(int width, int height);
