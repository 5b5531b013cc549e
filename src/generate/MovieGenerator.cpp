#include "generate/MovieGenerator.h"

#include "generate/MovieTimeline.h"
#include "model/SDAData.h"

bool GenerateMovie(CSDAData& data, const std::string& path, int firstPage, int lastPage,
                   const MovieProgress& progress, CMovieWriteReport* report) {
  BuildTimeline(data, firstPage, firstPage == -1 ? -1 : lastPage);
  CMovieWriteReport local;
  CMovieWriteReport& r = report != nullptr ? *report : local;
  WriteMovie(data.m_movie, path, data.m_nCanvasWidth, data.m_nCanvasHeight, data.m_nFrameRate,
             data.m_crBackground | 0xFF000000u, data.m_bLoopMovie != 0, progress, &r);
  return r.m_bSaved;
}
