#include "publish/LocalPublisher.h"

#include "generate/MovieGenerator.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/FileIo.h"
#include "platform/PathUtil.h"
#include "platform/PrivateFolder.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"
#include "publish/AlbumFolder.h"
#include "publish/HtmlTemplate.h"
#include "publish/OfflinePlayer.h"
#include "publish/Projector.h"
#include "videoexport/VideoExport.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kFailedStatus = "Publication Failed!";
constexpr std::string_view kCancelledStatus = "Publication Cancelled.";
constexpr std::string_view kVideoStatus = "Preparing the video...";
constexpr std::string_view kVideoWarning = "Publication Warning";

// The progress bar's share of the video, the longest part of a publication.
constexpr int kVideoProgressFrom = 70;
constexpr int kVideoProgressTo = 95;

// Tells the publish step how it ended and hands the result back.
EPublishResult Failed(IPublishUi& ui, std::string* why, std::string reason) {
  if (why != nullptr)
    *why = std::move(reason);
  ui.PublicationEnded();
  ui.SetStatus(kFailedStatus);
  ui.SetProgress(0);
  return EPublishResult::kFailed;
}

EPublishResult Cancelled(IPublishUi& ui) {
  ui.SetProgress(0);
  ui.SetStatus(kCancelledStatus);
  return EPublishResult::kCancelled;
}

// Copies the file at from whole into the album's folder as name (see CAlbumFile). False, with
// the reason, when any step fails; name then holds what it held before.
bool CopyIntoFolder(const std::string& from, const CAlbumFolder& folder, const std::string& name,
                    std::string& error) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = "cannot read " + from + ": " + std::strerror(errno);
    return false;
  }
  CAlbumFile file(folder, name);
  bool copied = file.IsOpen();
  std::vector<char> buffer(1 << 20);
  while (copied) {
    const std::int64_t got = ReadFromFd(in, buffer.data(), buffer.size());
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    copied = WriteAllToFd(file.Fd(), buffer.data(), static_cast<std::size_t>(got));
  }
  const int copyError = errno;
  ::close(in);
  if (!copied || !file.Commit()) {
    error = "cannot write " + file.Path() + ": " + std::strerror(copied ? errno : copyError);
    return false;
  }
  return true;
}

enum class EVideoOutcome { kWritten, kFailed, kCancelled };

// Makes the album's video (1280 x 720, 30 frames a second, normal quality) away from the
// album's folder, then puts it there whole as videoName. The progress bar moves through the
// video's share as the frames are done; the publication's cancel stops the video soon after.
EVideoOutcome PublishVideo(const CSDAData& data, const CRegistrySettings& settings, const CAlbumFolder& album,
                           const std::string& videoName, IPublishUi& ui, std::string& error) {
  const CPrivateFolder scratch;
  if (scratch.Path().empty()) {
    error = "no temporary folder could be made for it";
    return EVideoOutcome::kFailed;
  }
  CVideoExportRequest request;
  request.m_strOutput = scratch.Path() + "/video.mp4";
  std::atomic<bool> cancel{false};
  int shown = kVideoProgressFrom;
  const auto progress = [&](const CVideoExportProgress& done) {
    if (ui.IsCancelRequested())
      cancel = true;
    if (done.m_nFrames <= 0)
      return;
    const int percent = kVideoProgressFrom + static_cast<int>((kVideoProgressTo - kVideoProgressFrom) *
                                                              done.m_nFrame / done.m_nFrames);
    if (percent != shown) {
      shown = percent;
      ui.SetProgress(percent);
    }
  };
  bool cancelled = false;
  if (!ExportVideo(data, settings, request, progress, cancel, cancelled, error)) {
    // The person knows the video by its place in the album's folder, not by the scratch file.
    const std::string destination = AddBackslash(album.Path()) + videoName;
    for (std::size_t at = error.find(request.m_strOutput); at != std::string::npos;
         at = error.find(request.m_strOutput, at + destination.size()))
      error.replace(at, request.m_strOutput.size(), destination);
    while (!error.empty() && error.back() == '.')
      error.pop_back();
    return cancelled ? EVideoOutcome::kCancelled : EVideoOutcome::kFailed;
  }
  if (ui.IsCancelRequested())
    return EVideoOutcome::kCancelled;
  return CopyIntoFolder(request.m_strOutput, album, videoName, error) ? EVideoOutcome::kWritten
                                                                      : EVideoOutcome::kFailed;
}

} // namespace

EPublishResult PublishToFolder(CSDAData& data, IPublishUi& ui, IUserDialogs& dialogs, std::string* why) {
  ui.SetStatus("Beginning Publication Process...");
  ui.SetProgress(10);
  if (ui.IsCancelRequested())
    return EPublishResult::kCancelled;
  ui.SetStatus("Preparing publication data...");

  const CRegistrySettings settings;
  std::string chosen;
  if (!ui.ChooseFolder(AddBackslash(settings.GetWorkingFolder()),
                       "Select a destination folder to publish your project.", chosen)) {
    ui.SetProgress(0);
    ui.SetStatus("Ready to Publish.");
    return EPublishResult::kNoFolder;
  }
  // The album name becomes a folder and file names inside the chosen folder: a name that would
  // lead elsewhere (a project file may come from anyone) is refused.
  const std::string& name = data.m_strAlbumName;
  if (!CAlbumFolder::IsPlainName(name))
    return Failed(ui, why, "the album name \"" + name + "\" cannot name a folder");
  ui.SetStatus("Create folders and files...");
  // The chosen folder may be a link the person made; nothing inside the album's folder, and not
  // the album's folder itself, is reached through one.
  CAlbumFolder base, album;
  std::string error;
  if (!base.OpenChosen(chosen, error) || !base.OpenSubfolder(name, album, error))
    return Failed(ui, why, error);

  std::string html;
  if (!LoadHtmlTemplate(html, dialogs))
    return Failed(ui, why, "the page template could not be loaded");

  ui.SetStatus("Preparing HTML content...");
  const std::string movieName = data.m_strAlbumName + ".swf";
  const std::string snippet =
      EmbeddingSnippet(data.m_nCanvasWidth, data.m_nCanvasHeight, movieName,
                       settings.ReadString("PlayerCabinetHost"), settings.ReadString("PlayerDownloadHost"));
  const std::string page = FillHtmlTemplate(html, data.m_strAlbumName, snippet);
  ui.SetProgress(50);
  if (ui.IsCancelRequested())
    return Cancelled(ui);

  ui.SetStatus("Prepare flash content...");
  ui.SetProgress(60);
  // The movie is made first, away from the album's folder: when it cannot be made nothing there
  // changes, so no page or projector is ever put around an older movie.
  std::vector<std::uint8_t> movie;
  {
    const CPrivateFolder scratch;
    const std::string made = scratch.Path() + "/movie.swf";
    CMovieWriteReport report;
    if (scratch.Path().empty() || !GenerateMovie(data, made, -1, -1, {}, &report) ||
        !ReadFileBytes(made, movie) || movie.empty())
      return Failed(ui, why,
                    "the movie could not be made" +
                        (report.m_strError.empty() ? "" : " (" + report.m_strError + ")") + "; nothing in " +
                        album.Path() + " was changed");
  }
  const std::string pageName = name + ".htm";
  if (!album.WriteFile(pageName, page.data(), page.size(), error) ||
      !album.WriteFile(movieName, movie.data(), movie.size(), error))
    return Failed(ui, why, error);
  const std::string pagePath = AddBackslash(album.Path()) + pageName;

  data.m_strPublishStatus.assign(1, '0'); // "0": published (assigned so, as g++ 12 warns wrongly on = "0")
  data.m_strPresentationUrl = pagePath;
  data.m_strHtmlCode = snippet;

  // The page's player files first: a folder whose projector cannot be made still plays. A
  // projector of an earlier publication would play the earlier movie: it goes when no new one
  // takes its place.
  if (!WriteOfflinePlayer(album, movieName, movie, error))
    return Failed(ui, why, error);
  if (!CreateProjector(album, movieName, movie, FindPlayerProgram(), error)) {
    album.Remove(ProjectorPath(movieName));
    return Failed(ui, why, error);
  }

  // The video comes last: the page and movie written so far stay whatever becomes of it, and the
  // page gains its link only once the video is in place. A video of an earlier publication
  // would show the earlier album: it goes when no new one takes its place.
  const std::string videoName = name + ".mp4";
  if (settings.GetPublishVideo() != 0) {
    ui.SetStatus(kVideoStatus);
    ui.SetProgress(kVideoProgressFrom);
    std::string videoError;
    switch (PublishVideo(data, settings, album, videoName, ui, videoError)) {
    case EVideoOutcome::kWritten: {
      const std::string linked = FillHtmlTemplate(html, data.m_strAlbumName, snippet, videoName);
      if (!album.WriteFile(pageName, linked.data(), linked.size(), error)) {
        album.Remove(videoName);
        return Failed(ui, why, error);
      }
      break;
    }
    case EVideoOutcome::kCancelled:
      album.Remove(videoName);
      return Cancelled(ui);
    case EVideoOutcome::kFailed:
      album.Remove(videoName);
      dialogs.ShowMessage(FormatText(ResourceString(25), {kVideoWarning}),
                          "The movie and its page were published, but the video could not be made (" +
                              videoError +
                              "). The page has no link to a video; publish again to try once more.",
                          IUserDialogs::EIcon::kWarning);
      break;
    }
  } else {
    album.Remove(videoName);
  }

  ui.PublicationEnded();
  ui.SetProgress(100);
  ui.SetStatus("Publication Complete!");
  ui.OpenWebPage(pagePath);
  ui.GoToNextStep();
  return EPublishResult::kComplete;
}
