/*
 * Decides what the wizard's last step shows and whether its e-mail may be sent, as plain functions
 * that open no window and keep no state. CheckSend hands back a refusal for the caller to show;
 * its address check compares against the prefix that ServiceWebAddress cuts from the request
 * address.
 */
#include "publishstep/DoneStepLogic.h"

#include "platform/StringTable.h"

#include <cctype>

CDoneView DoneViewOf(std::string_view url, std::string_view publishStatus, std::string_view htmlCode) {
  CDoneView view{std::string(url), {}};
  if (publishStatus.empty() && htmlCode.empty())
    return view;
  // Only exactly "0" is success; "-1" or "00" clears the address and leaves the HTML code out.
  if (publishStatus != "0") {
    view.m_strUrl.clear();
    view.m_strResult =
        FormatText(ResourceString(48), {"Publication Failed!, Error Code is " + std::string(publishStatus)});
    return view;
  }
  view.m_strResult = FormatText(ResourceString(12), {"Successful", htmlCode});
  return view;
}

std::string ServiceWebAddress(std::string_view requestUrl) {
  std::string lower(requestUrl);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t scheme = lower.find("://");
  if (scheme == std::string::npos ||
      (lower.substr(0, scheme) != "http" && lower.substr(0, scheme) != "https"))
    return {};
  const std::size_t end = requestUrl.find_first_of("/?#", scheme + 3);
  const std::string_view address = requestUrl.substr(0, end);
  return address.size() > scheme + 3 ? std::string(address) : std::string();
}

namespace {

bool IsOnService(std::string_view url, std::string_view serviceRequestUrl) {
  const std::string service = ServiceWebAddress(serviceRequestUrl);
  // An empty service address would match anything starting with "/", so it is refused here; the
  // length test keeps url[i] in range below.
  if (service.empty() || url.size() < service.size())
    return false;
  // The service's address, then the end or a path: "http://host:80" is not "http://host:8080".
  for (std::size_t i = 0; i < service.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) !=
        std::tolower(static_cast<unsigned char>(service[i])))
      return false;
  return url.size() == service.size() || url[service.size()] == '/';
}

} // namespace

// The first failing check wins, so with no address shown the missing recipients are not mentioned.
CSendRefusal CheckSend(std::string_view shownUrl, std::string_view boxUrl, std::string_view recipients,
                       std::string_view serviceRequestUrl) {
  const std::string plainCaption = FormatText(ResourceString(25), {""});
  if (shownUrl.empty())
    return {ESendCheck::kNothingPublished, "Send Presentation",
            "No presentation to send, please make sure you have successfully published a presentation.",
            IUserDialogs::EIcon::kError};
  if (boxUrl.empty())
    return {ESendCheck::kUrlEmpty, plainCaption,
            "Presentation URL is empty, unable to send tour.  Please re-publish.",
            IUserDialogs::EIcon::kError};
  if (!IsOnService(boxUrl, serviceRequestUrl))
    return {ESendCheck::kNotOnService, plainCaption,
            "You need to publish to Korvel in \norder to email your project to friends.",
            IUserDialogs::EIcon::kInformation};
  if (recipients.empty())
    return {ESendCheck::kNoRecipients, plainCaption,
            "Recipients field is empty, please enter one or more email addresses to send presentation to.",
            IUserDialogs::EIcon::kError};
  // The default refusal carries kOk; its icon, kError, means nothing then.
  return {};
}
