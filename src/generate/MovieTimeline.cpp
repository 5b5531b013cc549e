#include "generate/MovieTimeline.h"

#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void AddInstance(CMovieTimeline& timeline, int resourceId, int depth, int startFrame,
                 const CFOState& state = {}) {
  auto instance = std::make_unique<CFOInstance>();
  instance->m_nResourceId = resourceId;
  instance->m_nDepth = depth;
  instance->m_nStartFrame = startFrame;
  instance->m_nEndFrame = -1;
  instance->m_state = state;
  timeline.m_instances.Add(std::move(instance));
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

CMovieExtras ExtrasOf(const CSDAData& data, const CRegistrySettings& settings) {
  CMovieExtras extras;
  extras.m_bControlPanel = data.m_bControlPanel != 0;
  extras.m_rgbaPanelIcon = PanelIconColour(data.m_nPanelStyle);
  extras.m_rgbaPanelIconOver = {192, 192, 192, 255};
  extras.m_rgbaPanelOutlineOver = {0, 0, 0, 255};
  extras.m_bImageLink = data.m_bImageLink != 0;
  extras.m_nImageLinkId = data.m_nImageLinkId;
  extras.m_strImageLinkUrl = settings.ReadString("PrintsPurchaseUrl");
  extras.m_bMovieLink = data.m_bMovieLink != 0;
  extras.m_strMovieLinkUrl = data.m_strMovieLinkUrl;
  extras.m_strMovieLinkTarget = data.m_strMovieLinkTarget;
  extras.m_bRedirect = data.m_bRedirect != 0;
  extras.m_strRedirectUrl = data.m_strRedirectUrl;
  extras.m_strRedirectTarget = data.m_strRedirectTarget;
  return extras;
}

// Centred on the canvas, scaled from the picture's movie size to the size the album shows it at.
void AddBackgroundPicture(const CSDAData& data, CMovieTimeline& timeline) {
  const int id = data.m_nBgPictureId;
  const int tw = data.m_movie.GetImages().GetTargetWidth(id);
  const int th = data.m_movie.GetImages().GetTargetHeight(id);
  CFOState state;
  state.m_nX = (data.m_nCanvasWidth - tw) / 2;
  state.m_nY = (data.m_nCanvasHeight - th) / 2;
  if (tw > 0 && th > 0) {
    state.m_fScaleX = static_cast<float>(data.m_nBgPictureWidth) / static_cast<float>(tw);
    state.m_fScaleY = static_cast<float>(data.m_nBgPictureHeight) / static_cast<float>(th);
  }
  AddInstance(timeline, id, 1, 0, state);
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

CMovieTimeline BuildTimeline(const CSDAData& data, int firstPage, int lastPage,
                             const CRegistrySettings& settings) {
  CMovieTimeline timeline;
  timeline.m_extras = ExtrasOf(data, settings);
  // A missing quality reads as -1, which the pictures take as 80; a bit rate the encoder
  // cannot use (0) leaves each sound at its own.
  timeline.m_nJpegQuality = settings.ReadDword("JpgQuality");
  timeline.m_nBitRate = settings.GetUsableBitRate();

  int last = LastUsedPage(data);
  if (data.m_nBgSoundId != -1)
    AddInstance(timeline, data.m_nBgSoundId, 1000, 0);
  if (data.m_nBgPictureId != -1)
    AddBackgroundPicture(data, timeline);

  if (lastPage != -1)
    last = lastPage;
  int frame = 0;
  for (int i = firstPage == -1 ? 0 : firstPage; i <= last; ++i) {
    const CSDAFrame* page = data.GetPage(i);
    if (page == nullptr)
      break;
    const int frames = PageFrameCount(data.m_nFrameRate, page->m_dDuration);
    if (page->m_nSoundId != -1)
      AddInstance(timeline, page->m_nSoundId, 1000 + i, frame);
    const int n = page->GetObjectCount();
    for (int j = 0; j < n; ++j)
      page->GetObject(j)->AddToTimeline(timeline, &data, frame, frame + frames - 1, n + 2 - j);
    // Pages of negative duration step back; the counter stays within what a movie can hold.
    frame = std::max(frame + frames, -kMaxMovieFrames);
    if (frame >= kMaxMovieFrames)
      break; // a movie cannot hold more; later pages would never be shown
  }
  return timeline;
}
