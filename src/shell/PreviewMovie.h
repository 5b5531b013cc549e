#pragma once

#include "generate/MovieWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class CRegistrySettings;
class CSDAData;

// A movie of pages firstPage to lastPage of album (all when firstPage is -1), made in memory
// with the quality and bit rate of settings. Safe on a worker thread given an album of the
// worker's own, e.g. a copy of the open album (CopyAlbum), which may change meanwhile. False
// when the movie cannot be made; error (when given) then says why, when a picture or a sound of
// the album could not be had (e.g. the album file changed since it was opened).
bool MakePreviewMovie(const CSDAData& album, const CRegistrySettings& settings, int firstPage, int lastPage,
                      const MovieProgress& progress, std::vector<std::uint8_t>& movie,
                      std::string* error = nullptr);

// The message when a preview movie could not be made, with why (error from MakePreviewMovie)
// when it is known.
std::string PreviewFailureText(const std::string& error);

// The canvas the movie is made at.
struct CPreviewCanvas {
  int m_nWidth = 0;
  int m_nHeight = 0;
};
CPreviewCanvas PreviewCanvasOf(const CSDAData& data);

// The status bar's text while a movie is made: the step and how far it is.
std::string PreviewProgressText(EMovieStep step, int done, int total);
