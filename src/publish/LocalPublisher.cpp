#include "publish/LocalPublisher.h"

#include "generate/MovieGenerator.h"
#include "model/SDAData.h"
#include "platform/FileIo.h"
#include "platform/PathUtil.h"
#include "platform/RegistrySettings.h"
#include "publish/HtmlTemplate.h"
#include "publish/OfflinePlayer.h"
#include "publish/Projector.h"

#include <filesystem>
#include <system_error>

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
  if (!ui.ChooseFolder(AddBackslash(settings.GetWorkingFolder()), "Select a destination folder to publish your project.",
                       chosen)) {
    ui.SetProgress(0);
    ui.SetStatus("Ready to Publish.");
    return EPublishResult::kNoFolder;
  }
  // The album name becomes a folder and file names inside the chosen folder: a name that would
  // lead elsewhere (a project file may come from anyone) is refused.
  const std::string& name = data.m_strAlbumName;
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
    return Failed(ui, why, "the album name \"" + name + "\" cannot name a folder");
  const std::string folder = AddBackslash(chosen) + name;
  ui.SetStatus("Create folders and files...");
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored); // a failure shows when the page is written

  std::string html;
  if (!LoadHtmlTemplate(html, dialogs))
    return Failed(ui, why, "the page template could not be loaded");

  ui.SetStatus("Preparing HTML content...");
  const std::string movieName = data.m_strAlbumName + ".swf";
  const std::string snippet = EmbeddingSnippet(data.m_nCanvasWidth, data.m_nCanvasHeight, movieName,
                                               settings.ReadString("PlayerCabinetHost"),
                                               settings.ReadString("PlayerDownloadHost"));
  html = FillHtmlTemplate(html, data.m_strAlbumName, snippet);
  ui.SetProgress(50);
  if (ui.IsCancelRequested()) {
    ui.SetProgress(0);
    ui.SetStatus("Publication Cancelled.");
    return EPublishResult::kCancelled;
  }

  ui.SetStatus("Prepare flash content...");
  ui.SetProgress(60);
  const std::string page = folder + "/" + data.m_strAlbumName + ".htm";
  if (!WriteFileAtomically(page, html.data(), html.size()))
    return Failed(ui, why, "the page " + page + " could not be written");
  const std::string movie = folder + "/" + movieName;
  GenerateMovie(data, movie, -1, -1);

  data.m_strPublishStatus.assign(1, '0'); // "0": published (assigned so, as g++ 12 warns wrongly on = "0")
  data.m_strPresentationUrl = page;
  data.m_strHtmlCode = snippet;

  // The page's player files first: a folder whose projector cannot be made still plays.
  std::string error;
  if (!WriteOfflinePlayer(folder, movieName, error))
    return Failed(ui, why, error);
  if (!CreateProjector(movie, FindPlayerProgram(), error))
    return Failed(ui, why, error);

  ui.PublicationEnded();
  ui.SetProgress(100);
  ui.SetStatus("Publication Complete!");
  ui.OpenWebPage(page);
  ui.GoToNextStep();
  return EPublishResult::kComplete;
}
