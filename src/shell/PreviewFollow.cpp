#include "shell/PreviewFollow.h"

EPreviewFate PreviewFateOn(EPreviewEvent event, bool wholeAlbum) {
  switch (event) {
  case EPreviewEvent::kPageChanged:
    // A page's preview is about the page that was shown; the album's is about every page.
    return wholeAlbum ? EPreviewFate::kKeep : EPreviewFate::kStop;
  case EPreviewEvent::kStepLeft:
  case EPreviewEvent::kAlbumReplaced:
    return EPreviewFate::kClose;
  }
  return EPreviewFate::kClose;
}
