#pragma once

#include "model/AudioLibrary.h"
#include "model/FOInstance.h"
#include "model/ImageLibrary.h"
#include "model/ModelTypes.h"
#include "model/TextLibrary.h"
#include "model/TweenLibrary.h"

#include <cstdint>
#include <string>

// The movie model of a project: the media libraries, the timeline rebuilt at each generation,
// and the movie-wide settings copied from the project data before each generation. Resource
// ids come from one counter, so they are unique across the picture, sound and text libraries.
class CFlashManager {
public:
  // Returns the next resource id and advances the counter.
  int AllocateId() { return m_nNextId++; }

  CImageLibrary& GetImages() { return m_images; }
  const CImageLibrary& GetImages() const { return m_images; }
  CFOInstanceLibrary& GetInstances() { return m_instances; }
  const CFOInstanceLibrary& GetInstances() const { return m_instances; }
  CTweenLibrary& GetTweens() { return m_tweens; }
  const CTweenLibrary& GetTweens() const { return m_tweens; }
  CTextLibrary& GetTexts() { return m_texts; }
  const CTextLibrary& GetTexts() const { return m_texts; }
  CAudioLibrary& GetSounds() { return m_sounds; }
  const CAudioLibrary& GetSounds() const { return m_sounds; }

  std::int32_t m_nNextId = 0;
  std::int32_t m_nReserved = 1;  // kept in the project file only
  std::int32_t m_nLastFrame = 0; // index of the movie's last frame, set by each generation
  CImageLibrary m_images;
  CFOInstanceLibrary m_instances;
  CTweenLibrary m_tweens;
  CTextLibrary m_texts;
  CAudioLibrary m_sounds;
  // From here on: the last values copied from the project data for a generation.
  std::int32_t m_bControlPanel = 0; // the three-button control panel
  CRgba m_rgbaPanelIcon;            // fill of the panel icons
  CRgba m_rgbaPanelIconOver;        // fill of an icon under the mouse
  CRgba m_rgbaPanelOutlineOver;     // outline of an icon under the mouse
  std::int32_t m_bImageLink = 0;    // the prints-purchase button
  std::int32_t m_nImageLinkId = -1; // its picture
  std::string m_strImageLinkUrl;    // opened by that button
  std::string m_strMovieLinkUrl;    // opened by a click anywhere on the movie
  std::string m_strRedirectUrl;     // opened when the movie reaches its end
  std::string m_strMovieLinkTarget; // window of the movie link (not saved)
  std::string m_strRedirectTarget;  // window of the redirect (not saved)
  std::int32_t m_bMovieLink = 0;
  std::int32_t m_bRedirect = 0;
};
