/*
 * Publishes a saved project either into a folder or to the hosting service, then writes the
 * project back with the results. RunPublish checks the arguments first and turns away an older
 * project; PublishToTheService handles the service route, and the rest of RunPublish the folder
 * route. CCliPublishUi takes the place of a publishing dialog on the folder route: it answers the
 * publisher's question with the folder from the command line and keeps the last status and page
 * path for the closing message. Results go to standard output, progress and errors to standard
 * error.
 */
#include "CliCommand.h"
#include "CliProject.h"
#include "OutputFiles.h"
#include "ServicePassword.h"
#include "model/LegacyProject.h"
#include "model/ProjectFile.h"
#include "platform/RegistrySettings.h"
#include "platform/UserDialogs.h"
#include "publish/HttpPoster.h"
#include "publish/LocalPublisher.h"
#include "publish/Projector.h"
#include "publish/ServicePublisher.h"

#include <iostream>
#include <string>

namespace {
constexpr const char* kName = "slidewright-cli publish";

class CCliPublishUi : public IPublishUi {
public:
  explicit CCliPublishUi(std::string folder) : m_strFolder(std::move(folder)) {}
  // Each status on a line of its own, with how far the publication had come.
  void SetStatus(std::string_view text) override {
    m_strStatus = text;
    // Pads the number to three places so the lines stay aligned: "[  5%]", "[ 42%]", "[100%]".
    std::cerr << "["
              << (m_nPercent < 10    ? "  "
                  : m_nPercent < 100 ? " "
                                     : "")
              << m_nPercent << "%] " << text << "\n";
  }
  void SetProgress(int percent) override { m_nPercent = percent; }
  bool IsCancelRequested() override { return false; }
  bool ChooseFolder(const std::string&, std::string_view, std::string& folder) override {
    // The first two arguments are ignored, and true reports a choice as if someone had made it.
    folder = m_strFolder;
    return true;
  }
  void PublicationEnded() override {}
  void OpenWebPage(const std::string& path) override { m_strPage = path; }
  void GoToNextStep() override {}
  const std::string& Page() const { return m_strPage; }
  const std::string& Status() const { return m_strStatus; }

private:
  std::string m_strFolder, m_strStatus, m_strPage;
  int m_nPercent = 0;
};

bool IsServiceUrl(std::string_view text) {
  return text.starts_with("http://") || text.starts_with("https://");
}

// Publishes to the hosting service and keeps the presentation's address, tour id and HTML code.
int PublishToTheService(const std::string& project, std::string url) {
  const CCliMediaScope media(kName);
  CSDAData data;
  if (!LoadCliProject(kName, project, data))
    return kCliFailed;
  if (url.empty())
    url = CRegistrySettings().GetServiceRequestUrl();
  // Asked for after the project has loaded, so an unreadable project fails without a prompt.
  std::string password;
  if (!ReadServicePassword(password)) {
    std::cerr << kName
              << ": the account's password is needed: set SLIDEWRIGHT_PASSWORD or run on a terminal\n";
    return kCliFailed;
  }
  CHttpPoster poster;
  poster.SetNotify([](int stage) {
    if (stage == 30)
      std::cerr << "Sending the album to the hosting service...\n";
  });
  const CServiceOutcome outcome =
      PublishToService(data, url, CServiceAccount::FromSettings(password), poster);
  // The album keeps the answer either way: the publish status tells a failure too.
  const bool saved = SaveProject(data, project) == 1;
  if (!outcome.m_bDone) {
    std::cerr << kName << ": " << outcome.m_strCaption << ": " << outcome.m_strMessage << "\n";
    return kCliFailed;
  }
  // Printed before the save is judged, so the address and tour id are still shown when the project
  // could not be saved.
  std::cout << "Published " << data.m_strAlbumName << "\nAddress: " << data.m_strPresentationUrl
            << "\nTour id: " << data.m_strTourId << "\nHTML code: " << data.m_strHtmlCode << "\n";
  if (!saved) {
    std::cerr << kName << ": published, but " << project << " could not be saved with the results\n";
    return kCliFailed;
  }
  return kCliOk;
}

} // namespace

int RunPublish(std::span<const std::string_view> args) {
  std::string project, folder, url;
  bool service = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--folder") {
      if (i + 1 == args.size()) {
        std::cerr << kName << ": --folder needs a folder (see --help)\n";
        return kCliUsage;
      }
      folder = args[++i];
    } else if (args[i] == "--service") {
      service = true;
      if (i + 1 < args.size() && IsServiceUrl(args[i + 1]))
        url = args[++i];
    } else if (args[i].starts_with("-") && args[i] != "-") {
      std::cerr << kName << ": unknown option " << args[i] << " (see --help)\n";
      return kCliUsage;
    } else if (project.empty()) {
      project = args[i];
    } else {
      std::cerr << kName << ": expects exactly one project file (see --help)\n";
      return kCliUsage;
    }
  }
  // Exactly one of folder and service must be given. Both gives false == false and neither gives
  // true == true, and each is an error; an empty --folder value counts as none.
  if (project.empty() || folder.empty() == !service) {
    std::cerr << kName << ": "
              << (project.empty() ? "missing project file"
                  : service       ? "--folder and --service exclude each other"
                                  : "missing --folder DIR or --service")
              << " (see --help)\n";
    return kCliUsage;
  }
  if (IsLegacyProjectPath(project)) {
    std::cerr << kName << ": " << project
              << " is an older project; convert it first (slidewright-cli convert)\n";
    return kCliFailed;
  }
  if (service)
    return PublishToTheService(project, url);
  const CCliMediaScope media(kName);
  CSDAData data;
  if (!LoadCliProject(kName, project, data))
    return kCliFailed;
  // The name is used for both the subfolder and the files in it: DIR "out" and name "Trip" give
  // out/Trip/Trip.htm, while an empty name would give out//.htm.
  if (data.m_strAlbumName.empty()) {
    std::cerr << kName << ": the album has no name to publish under\n";
    return kCliFailed;
  }
  // The page, the movie, its script, the projector and the video go into DIR/NAME.
  const std::string published = folder + "/" + data.m_strAlbumName + "/" + data.m_strAlbumName;
  // Has to come before PublishToFolder, which could otherwise write over the project if it lies at
  // one of these paths.
  if (OutputReplacesInput(kName,
                          {published + ".htm", published + ".swf", published + ".swf.js",
                           ProjectorPath(published + ".swf"), published + ".mp4"},
                          {project}))
    return kCliFailed;
  CCliPublishUi ui(folder);
  CCliDialogs dialogs(kName, true);
  std::string why;
  if (PublishToFolder(data, ui, dialogs, &why) != EPublishResult::kComplete) {
    std::cerr << kName << ": " << ui.Status() << (why.empty() ? "" : " (" + why + ")") << "\n";
    return kCliFailed;
  }
  // The project keeps where it was published.
  if (SaveProject(data, project) != 1) {
    std::cerr << kName << ": published, but " << project << " could not be saved with the results\n";
    return kCliFailed;
  }
  std::cout << "Published " << data.m_strAlbumName << ": open " << ui.Page() << "\n";
  return kCliOk;
}
