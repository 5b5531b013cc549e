#pragma once

#include <string>
#include <string_view>

class CSDAData;
class IUserDialogs;

// What publishing to a folder needs from the publish step: its status line and progress bar,
// the cancel request, the folder picker, and what follows a publication.
class IPublishUi {
public:
  virtual ~IPublishUi() = default;
  virtual void SetStatus(std::string_view text) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual bool IsCancelRequested() = 0;
  // The folder picker, starting in initial; false when cancelled.
  virtual bool ChooseFolder(const std::string& initial, std::string_view title, std::string& folder) = 0;
  // A publication ran to its end, done or failed: the project is marked modified (it holds the
  // results), Publish is enabled again and the wizard may be left.
  virtual void PublicationEnded() = 0;
  // After a successful publication: the page is shown and the wizard goes on to its last step.
  virtual void OpenWebPage(const std::string& path) = 0;
  virtual void GoToNextStep() = 0;
};

enum class EPublishResult {
  kComplete,
  kFailed,
  kCancelled, // by the cancel request
  kNoFolder,  // the folder picker was cancelled
};

// Publishes the album into a folder named after it inside the chosen folder: the page
// (ALBUM.htm), the movie (ALBUM.swf), the projector (ALBUM.exe), the player files the page
// plays the movie with offline and, when the setting "PublishVideo" is on, the album's video
// (ALBUM.mp4, 1280 x 720 at 30 frames a second), which the page then links under the player. The results
// (status "0", the page's path, the embedding snippet) are stored in the project data. The movie is made
// before anything in the album's folder changes: when it cannot be made the publication fails and the folder
// keeps what it held. Nothing inside the album's folder, nor the album's folder itself, is reached through a
// symbolic link (see CAlbumFolder). Why a publication failed is told through the dialogs
// (template) or in why (files). The video is made last, with a stage of its own: a video that
// cannot be made leaves none, the page without its link and the publication complete, and is
// told through the dialogs as a warning; a cancel while it is made leaves no video and the page
// and movie as written, and the publication is cancelled.
EPublishResult PublishToFolder(CSDAData& data, IPublishUi& ui, IUserDialogs& dialogs,
                               std::string* why = nullptr);
