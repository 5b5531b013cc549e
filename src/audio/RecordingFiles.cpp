/*
 * Unlinks the proposed file unless OK chose exactly that path text; one already gone counts as
 * deleted.
 */
#include "audio/RecordingFiles.h"

#include <cerrno>
#include <unistd.h>

bool RemoveUnusedRecording(const std::string& proposedPath, bool okPressed, const std::string& chosenPath) {
  if (proposedPath.empty() || (okPressed && chosenPath == proposedPath))
    return true;
  return ::unlink(proposedPath.c_str()) == 0 || errno == ENOENT;
}
