#pragma once

#include "model/FOInstance.h"
#include "model/ModelTypes.h"
#include "model/TweenLibrary.h"

#include <cstdint>
#include <string>

class CSDAData;

// The largest number of frames a movie can have (the file counts them in 16 bits).
constexpr int kMaxMovieFrames = 65535;

// The parts of a movie beyond its pages, as one generation takes them from the album.
struct CMovieExtras {
  bool m_bControlPanel = false; // the three-button control panel
  CRgba m_rgbaPanelIcon;        // fill of the panel icons
  CRgba m_rgbaPanelIconOver;    // fill of an icon under the mouse
  CRgba m_rgbaPanelOutlineOver; // outline of an icon under the mouse
  bool m_bImageLink = false;    // the prints-purchase button
  int m_nImageLinkId = -1;      // its picture
  std::string m_strImageLinkUrl;
  bool m_bMovieLink = false; // a click anywhere on the movie opens an address
  std::string m_strMovieLinkUrl;
  std::string m_strMovieLinkTarget;
  bool m_bRedirect = false; // the end of the movie opens an address
  std::string m_strRedirectUrl;
  std::string m_strRedirectTarget;
};

// One movie's timeline, made from the album for that movie alone: the placements of the
// pictures, texts and sounds with their tweens, the extras, and the preferences the media are
// prepared with. The album itself is never changed by making one.
class CMovieTimeline {
public:
  CFOInstanceLibrary m_instances;
  CTweenLibrary m_tweens;
  CMovieExtras m_extras;
  int m_nJpegQuality = -1; // every picture's quality, 0..100; -1 means 80
  int m_nBitRate = 0;      // every sound's kbit/s; 0 leaves each sound at its own

  // The movie's last frame: where the last placement that lasts more than a frame ends, or
  // where the last short one starts; within what a movie can hold.
  int LastFrame() const;
};

// Copies a timeline into the album's movie model the way files have always carried the last
// movie made: its placements and tweens, last frame, extras and panel colours (also into the
// album), and the quality and bit rate into every picture and sound. A save does this so
// files read by earlier releases look as they always did; nothing reads these values back.
void StoreTimelineInProject(CSDAData& data, CMovieTimeline timeline);
