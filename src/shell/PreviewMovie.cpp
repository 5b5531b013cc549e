#include "shell/PreviewMovie.h"

#include "generate/MovieGenerator.h"
#include "model/FileBytes.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/PrivateFolder.h"

#include <cstdio>

bool MakePreviewMovie(const std::vector<std::uint8_t>& album, int firstPage, int lastPage,
                      const MovieProgress& progress, std::vector<std::uint8_t>& movie) {
  movie.clear();
  CSDAData copy;
  if (!ReadProjectBytes(album, copy))
    return false;
  // The movie passes through a file in a folder only this user can enter, removed at once.
  const CPrivateFolder folder;
  if (folder.Path().empty())
    return false;
  const std::string path = folder.Path() + "/preview.swf";
  if (!GenerateMovie(copy, path, firstPage, lastPage, progress))
    return false;
  const bool read = ReadFileBytes(path, movie);
  std::remove(path.c_str());
  return read && !movie.empty();
}

CPreviewCanvas PreviewCanvasOf(const CSDAData& data) {
  return {data.m_nCanvasWidth, data.m_nCanvasHeight};
}

std::string PreviewProgressText(EMovieStep step, int done, int total) {
  switch (step) {
  case EMovieStep::kPictures:
    return "Making the preview: picture " + std::to_string(done) + " of " + std::to_string(total);
  case EMovieStep::kSounds:
    return "Making the preview: sound " + std::to_string(done) + " of " + std::to_string(total);
  case EMovieStep::kSaving:
    return "Making the preview: writing the movie";
  }
  return {};
}
