#include "publish/LocalPublisher.h"

#include "generate/MovieGenerator.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/PathUtil.h"
#include "platform/PrivateFolder.h"
#include "platform/RegistrySettings.h"
#include "publish/AlbumFolder.h"
#include "publish/HtmlTemplate.h"
#include "publish/OfflinePlayer.h"
#include "publish/Projector.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kFailed = "Publication Failed!";

// Tells the publish step how it ended and hands the result back.
EPublishResult Failed(IPublishUi& ui, std::string* why, std::string reason) {
  if (why != nullptr)
    *why = std::move(reason);
  ui.PublicationEnded();
  ui.SetStatus(kFailed);
  ui.SetProgress(0);
  return EPublishResult::kFailed;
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
  html = FillHtmlTemplate(html, data.m_strAlbumName, snippet);
  ui.SetProgress(50);
  if (ui.IsCancelRequested()) {
    ui.SetProgress(0);
    ui.SetStatus("Publication Cancelled.");
    return EPublishResult::kCancelled;
  }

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
  if (!album.WriteFile(pageName, html.data(), html.size(), error) ||
      !album.WriteFile(movieName, movie.data(), movie.size(), error))
    return Failed(ui, why, error);
  const std::string page = AddBackslash(album.Path()) + pageName;

  data.m_strPublishStatus.assign(1, '0'); // "0": published (assigned so, as g++ 12 warns wrongly on = "0")
  data.m_strPresentationUrl = page;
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

  ui.PublicationEnded();
  ui.SetProgress(100);
  ui.SetStatus("Publication Complete!");
  ui.OpenWebPage(page);
  ui.GoToNextStep();
  return EPublishResult::kComplete;
}
