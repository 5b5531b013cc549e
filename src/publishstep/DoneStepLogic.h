#pragma once

#include "platform/UserDialogs.h"

#include <string>
#include <string_view>

// The last step of the wizard: what it shows of the last publication, and the checks before
// its e-mail to friends is sent.

struct CDoneView {
  std::string m_strUrl;    // the address box: the presentation's address, empty after a failure
  std::string m_strResult; // the result text
};

// From the publication's results kept in the album (or a refusal just told by the service):
// nothing for an album never published; the error code for a status other than "0"; else
// "Successful" with the HTML code.
CDoneView DoneViewOf(std::string_view url, std::string_view publishStatus, std::string_view htmlCode);

// The scheme, host and port of the service's request address ("http://127.0.0.1:8080"); ""
// when it is no http or https address.
std::string ServiceWebAddress(std::string_view requestUrl);

// Why a send is refused, in the order the checks are made.
enum class ESendCheck {
  kOk,
  kNothingPublished, // no address shown
  kUrlEmpty,         // the address box is empty when its value is taken
  kNotOnService,     // the address is not one of the service (a page published to a folder)
  kNoRecipients,
};
struct CSendRefusal {
  ESendCheck m_eCheck = ESendCheck::kOk;
  std::string m_strCaption;
  std::string m_strText;
  IUserDialogs::EIcon m_eIcon = IUserDialogs::EIcon::kError;
};
// shownUrl is the address the page showed, boxUrl the box's value when Send is pressed.
CSendRefusal CheckSend(std::string_view shownUrl, std::string_view boxUrl, std::string_view recipients,
                       std::string_view serviceRequestUrl);

// Launch with no address.
inline constexpr std::string_view kNothingToLaunch =
    "No presentation to launch, please make sure you have successfully published a presentation.";
