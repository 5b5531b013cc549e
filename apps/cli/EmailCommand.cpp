/*
 * Asks the hosting service to e-mail friends about an album that is already published there. The
 * project supplies the album's identity, the command line or the settings supply the service
 * address, and the poster carries the request. The project is saved back only after the service
 * step has succeeded.
 */
#include "CliCommand.h"
#include "CliProject.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"
#include "publish/HttpPoster.h"
#include "publish/ServicePublisher.h"

#include <iostream>
#include <string>

namespace {
constexpr const char* kName = "slidewright-cli email";
} // namespace

int RunEmail(std::span<const std::string_view> args) {
  std::string project, recipients, url;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--to" || args[i] == "--service") {
      if (i + 1 == args.size()) {
        std::cerr << kName << ": " << args[i] << " needs a value (see --help)\n";
        return kCliUsage;
      }
      // The target is chosen while i still points at the option; the next line moves on to the
      // value. A repeated option replaces the earlier value.
      std::string& value = args[i] == "--to" ? recipients : url;
      value = args[++i];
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
  if (project.empty() || recipients.empty()) {
    std::cerr << kName << ": " << (project.empty() ? "missing project file" : "missing --to ADDRESSES")
              << " (see --help)\n";
    return kCliUsage;
  }
  CSDAData data;
  if (!LoadCliProject(kName, project, data))
    return kCliFailed;
  // Without a tour id the command stops before any request is made.
  if (data.m_strTourId.empty()) {
    std::cerr << kName << ": the album has not been published to the hosting service yet (publish --service)\n";
    return kCliFailed;
  }
  const CRegistrySettings settings;
  // --service wins; the stored address is used only when none was given.
  if (url.empty())
    url = settings.GetServiceRequestUrl();
  CHttpPoster poster;
  const CServiceOutcome outcome = EmailFriends(data, url, settings.GetUserName(), recipients, poster);
  if (!outcome.m_bDone) {
    std::cerr << kName << ": " << outcome.m_strMessage << "\n";
    return kCliFailed;
  }
  std::cout << outcome.m_strMessage << "\n";
  // The request has already succeeded here, so a failure exit from this step does not mean that
  // the service refused it.
  if (SaveProject(data, project) != 1) {
    std::cerr << kName << ": " << project << " could not be saved with the recipients\n";
    return kCliFailed;
  }
  return kCliOk;
}
