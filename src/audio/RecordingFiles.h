#pragma once

#include <string>

// The proposed recording file after the audio controller closed: it is kept only when the
// person pressed OK on it. OK with another file deletes
// it, and so does Cancel. True when nothing was left to delete or it was deleted.
bool RemoveUnusedRecording(const std::string& proposedPath, bool okPressed, const std::string& chosenPath);
