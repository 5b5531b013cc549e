/*
 * Wraps the movie generator for previews and words its outcome and progress for the person. The
 * movie is generated straight into the caller's buffer, and the generator's report supplies the
 * reason when it fails. That reason can then be appended to the general failure message.
 */
#include "shell/PreviewMovie.h"

#include "generate/MovieGenerator.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

bool MakePreviewMovie(const CSDAData& album, const CRegistrySettings& settings, int firstPage, int lastPage,
                      const MovieProgress& progress, std::vector<std::uint8_t>& movie, std::string* error) {
  movie.clear();
  CMovieWriteReport report;
  if (!GenerateMovie(album, settings, movie, firstPage, lastPage, progress, &report)) {
    // Whatever was written before the failure is discarded, so a false result leaves an empty
    // buffer.
    movie.clear();
    if (error != nullptr)
      *error = report.m_strError;
    return false;
  }
  // A generator that succeeds without producing bytes still counts as a failure, and error is then
  // left untouched.
  return !movie.empty();
}

std::string PreviewFailureText(const std::string& error) {
  std::string text = "The preview of the album could not be made.";
  if (!error.empty())
    text += "\n\n" + error;
  return text;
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
