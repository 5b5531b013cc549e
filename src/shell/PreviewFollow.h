#pragma once

// What becomes of the preview when the person moves on through the album.
enum class EPreviewEvent {
  kPageChanged,   // step 2 shows another page (Previous, Next, the page box, Insert, Delete)
  kStepLeft,      // the step the preview was asked from is left for another step
  kAlbumReplaced, // another album is opened or started, or the album is closed
};

enum class EPreviewFate {
  kKeep,  // plays on; one still being made is shown when done
  kStop,  // the window stays with its movie stopped; one still being made is dropped
  kClose, // the window closes; one still being made is dropped
};

// The fate, on that event, of a preview of the whole album (wholeAlbum) or of some pages.
EPreviewFate PreviewFateOn(EPreviewEvent event, bool wholeAlbum);
