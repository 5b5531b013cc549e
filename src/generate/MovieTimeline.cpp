#include "generate/MovieTimeline.h"

#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void AddInstance(CFlashManager& movie, int resourceId, int depth, int startFrame, const CFOState& state = {}) {
  auto instance = std::make_unique<CFOInstance>();
  instance->m_nResourceId = resourceId;
  instance->m_nDepth = depth;
  instance->m_nStartFrame = startFrame;
  instance->m_nEndFrame = -1;
  instance->m_state = state;
  movie.GetInstances().Add(std::move(instance));
}

// The page the movie ends with: the last one that has objects or a sound, else the first.
int LastUsedPage(const CSDAData& data) {
  int last = data.GetPageCount() - 1;
  while (last > 0) {
    const CSDAFrame* page = data.GetPage(last);
    if (page->GetObjectCount() != 0 || !page->m_strSoundFile.empty())
      break;
    --last;
  }
  return last;
}

void CopyExtras(CSDAData& data, CFlashManager& movie, const CRegistrySettings& settings) {
  movie.m_bControlPanel = data.m_bControlPanel;
  movie.m_bImageLink = data.m_bImageLink;
  movie.m_nImageLinkId = data.m_nImageLinkId;
  movie.m_strMovieLinkUrl = data.m_strMovieLinkUrl;
  movie.m_strMovieLinkTarget = data.m_strMovieLinkTarget;
  movie.m_bMovieLink = data.m_bMovieLink;
  movie.m_strRedirectUrl = data.m_strRedirectUrl;
  movie.m_strRedirectTarget = data.m_strRedirectTarget;
  movie.m_bRedirect = data.m_bRedirect;
  movie.m_strImageLinkUrl = settings.ReadString("PrintsPurchaseUrl");

  data.m_rgbaPanelIcon = PanelIconColour(data.m_nPanelStyle);
  data.m_rgbaPanelIconOver = {192, 192, 192, 255};
  data.m_rgbaPanelOutlineOver = {0, 0, 0, 255};
  movie.m_rgbaPanelIcon = data.m_rgbaPanelIcon;
  movie.m_rgbaPanelIconOver = data.m_rgbaPanelIconOver;
  movie.m_rgbaPanelOutlineOver = data.m_rgbaPanelOutlineOver;
}

void ApplyPreferences(CFlashManager& movie, const CRegistrySettings& settings) {
  // A missing quality reads as -1, which the pictures take as 80.
  const int quality = settings.ReadDword("JpgQuality");
  for (int i = 0; i < movie.GetImages().GetCount(); ++i)
    movie.GetImages().SetQuality(movie.GetImages().GetIdAt(i), quality);
  // A bit rate the encoder cannot use leaves each sound at its own.
  const int bitRate = settings.GetUsableBitRate();
  if (bitRate == 0)
    return;
  for (int i = 0; i < movie.GetSounds().GetCount(); ++i)
    movie.GetSounds().SetBitRate(movie.GetSounds().GetIdAt(i), bitRate);
}

// Centred on the canvas, scaled from the picture's movie size to the size the album shows it at.
void AddBackgroundPicture(const CSDAData& data, CFlashManager& movie) {
  const int id = data.m_nBgPictureId;
  const int tw = movie.GetImages().GetTargetWidth(id);
  const int th = movie.GetImages().GetTargetHeight(id);
  CFOState state;
  state.m_nX = (data.m_nCanvasWidth - tw) / 2;
  state.m_nY = (data.m_nCanvasHeight - th) / 2;
  if (tw > 0 && th > 0) {
    state.m_fScaleX = static_cast<float>(data.m_nBgPictureWidth) / static_cast<float>(tw);
    state.m_fScaleY = static_cast<float>(data.m_nBgPictureHeight) / static_cast<float>(th);
  }
  AddInstance(movie, id, 1, 0, state);
}

} // namespace

int PageFrameCount(int frameRate, double duration) {
  const double frames = std::trunc(frameRate * duration);
  if (std::isnan(frames))
    return 0;
  if (!(frames < kMaxMovieFrames))
    return kMaxMovieFrames;
  if (!(frames > -kMaxMovieFrames))
    return -kMaxMovieFrames;
  return static_cast<int>(frames);
}

CRgba PanelIconColour(int panelStyle) {
  switch (panelStyle) {
  case 1:
    return {0, 0, 255, 255};
  case 2:
    return {230, 232, 250, 255};
  default:
    return {0, 0, 0, 255};
  }
}

void BuildTimeline(CSDAData& data, int firstPage, int lastPage) {
  const CRegistrySettings settings;
  CFlashManager& movie = data.m_movie;
  // Both are made from the pages anew; tween records of earlier generations are referred to by
  // nothing, and kept they would grow the project file with every movie made.
  movie.GetInstances().RemoveAll();
  movie.GetTweens().RemoveAll();
  CopyExtras(data, movie, settings);
  ApplyPreferences(movie, settings);

  int last = LastUsedPage(data);
  if (data.m_nBgSoundId != -1)
    AddInstance(movie, data.m_nBgSoundId, 1000, 0);
  if (data.m_nBgPictureId != -1)
    AddBackgroundPicture(data, movie);

  if (lastPage != -1)
    last = lastPage;
  int frame = 0;
  for (int i = firstPage == -1 ? 0 : firstPage; i <= last; ++i) {
    CSDAFrame* page = data.GetPage(i);
    if (page == nullptr)
      break;
    const int frames = PageFrameCount(data.m_nFrameRate, page->m_dDuration);
    if (page->m_nSoundId != -1)
      AddInstance(movie, page->m_nSoundId, 1000 + i, frame);
    const int n = page->GetObjectCount();
    for (int j = 0; j < n; ++j) {
      CSDAObject* object = page->GetObject(j);
      object->m_pOwner = &data;
      object->AddToTimeline(&movie, frame, frame + frames - 1, n + 2 - j);
    }
    // Pages of negative duration step back; the counter stays within what a movie can hold.
    frame = std::max(frame + frames, -kMaxMovieFrames);
    if (frame >= kMaxMovieFrames)
      break; // a movie cannot hold more; later pages would never be shown
  }
}
