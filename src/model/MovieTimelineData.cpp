/*
 * Works out where a finished timeline ends and moves it into the album's movie model. The timeline
 * is taken by value, so its placements and tweens can be moved out, while the extras and media
 * preferences are copied afterwards.
 */
#include "model/MovieTimelineData.h"

#include "model/SDAData.h"

#include <algorithm>
#include <cstdint>
#include <utility>

int CMovieTimeline::LastFrame() const {
  int last = 0;
  for (int i = 0; i < m_instances.GetCount(); ++i) {
    const CFOInstance& in = *m_instances.GetAt(i);
    if (in.m_nEndFrame > in.m_nStartFrame) {
      // A placement from 10 to 20 counts as 20, one from 10 to 11 as 10. The subtraction is done
      // in 64 bits because the difference of two ints may overflow.
      const int candidate = static_cast<std::int64_t>(in.m_nEndFrame) - in.m_nStartFrame > 1
                                ? in.m_nEndFrame
                                : in.m_nStartFrame;
      last = std::max(last, candidate);
    }
  }
  return std::min(last, kMaxMovieFrames - 1);
}

void StoreTimelineInProject(CSDAData& data, CMovieTimeline timeline) {
  CFlashManager& movie = data.m_movie;
  // Must come before the move below, which takes away the placements it is computed from.
  const int lastFrame = timeline.LastFrame();
  movie.m_instances = std::move(timeline.m_instances);
  movie.m_tweens = std::move(timeline.m_tweens);
  movie.m_nLastFrame = lastFrame;

  const CMovieExtras& extras = timeline.m_extras;
  movie.m_bControlPanel = extras.m_bControlPanel ? 1 : 0;
  movie.m_bImageLink = extras.m_bImageLink ? 1 : 0;
  movie.m_nImageLinkId = extras.m_nImageLinkId;
  movie.m_strImageLinkUrl = extras.m_strImageLinkUrl;
  movie.m_bMovieLink = extras.m_bMovieLink ? 1 : 0;
  movie.m_strMovieLinkUrl = extras.m_strMovieLinkUrl;
  movie.m_strMovieLinkTarget = extras.m_strMovieLinkTarget;
  movie.m_bRedirect = extras.m_bRedirect ? 1 : 0;
  movie.m_strRedirectUrl = extras.m_strRedirectUrl;
  movie.m_strRedirectTarget = extras.m_strRedirectTarget;
  movie.m_rgbaPanelIcon = data.m_rgbaPanelIcon = extras.m_rgbaPanelIcon;
  movie.m_rgbaPanelIconOver = data.m_rgbaPanelIconOver = extras.m_rgbaPanelIconOver;
  movie.m_rgbaPanelOutlineOver = data.m_rgbaPanelOutlineOver = extras.m_rgbaPanelOutlineOver;

  for (int i = 0; i < movie.GetImages().GetCount(); ++i)
    movie.GetImages().SetQuality(movie.GetImages().GetIdAt(i), timeline.m_nJpegQuality);
  // Unlike the quality, which is written even when it is -1, a bit rate of 0 is skipped so the
  // sounds keep their own.
  if (timeline.m_nBitRate != 0)
    for (int i = 0; i < movie.GetSounds().GetCount(); ++i)
      movie.GetSounds().SetBitRate(movie.GetSounds().GetIdAt(i), timeline.m_nBitRate);
}
