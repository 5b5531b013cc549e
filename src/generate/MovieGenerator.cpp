/*
 * Turns an album into a movie in two steps: BuildTimeline lays out the pages, then WriteMovie
 * writes that timeline with the album's media and format. The GenerateMovie overloads differ only
 * in where the settings come from and where the output goes. Saving a project uses the first step
 * alone.
 */
#include "generate/MovieGenerator.h"

#include "generate/MovieTimeline.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

CMovieFormat MovieFormatOf(const CSDAData& data) {
  // The OR makes the colour opaque: 0x00336699 becomes 0xFF336699.
  return {data.m_nCanvasWidth, data.m_nCanvasHeight, data.m_nFrameRate, data.m_crBackground | 0xFF000000u,
          data.m_bLoopMovie != 0};
}

void StoreMovieStateForSave(CSDAData& data, const CRegistrySettings& settings) {
  StoreTimelineInProject(data, BuildTimeline(data, -1, -1, settings));
}

bool GenerateMovie(const CSDAData& data, const std::string& path, int firstPage, int lastPage,
                   const MovieProgress& progress, CMovieWriteReport* report) {
  return GenerateMovie(data, CRegistrySettings(), path, firstPage, lastPage, progress, report);
}

bool GenerateMovie(const CSDAData& data, const CRegistrySettings& settings, const std::string& path,
                   int firstPage, int lastPage, const MovieProgress& progress, CMovieWriteReport* report) {
  // BuildTimeline obeys any lastPage other than -1, so passing 3 along with firstPage -1 would cut
  // the whole album off after page index 3.
  const CMovieTimeline timeline = BuildTimeline(data, firstPage, firstPage == -1 ? -1 : lastPage, settings);
  return WriteMovie(data.m_movie, timeline, MovieFormatOf(data), path, progress, report);
}

bool GenerateMovie(const CSDAData& data, const CRegistrySettings& settings, std::vector<std::uint8_t>& bytes,
                   int firstPage, int lastPage, const MovieProgress& progress, CMovieWriteReport* report) {
  const CMovieTimeline timeline = BuildTimeline(data, firstPage, firstPage == -1 ? -1 : lastPage, settings);
  return WriteMovie(data.m_movie, timeline, MovieFormatOf(data), bytes, progress, report);
}
