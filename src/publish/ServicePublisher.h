#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CHttpPoster;
class CSDAData;

// The account a publication goes out under: the names kept in the settings and the password,
// which is never stored (the desktop keeps it in the keyring, the command line asks for it).
struct CServiceAccount {
  std::string m_strUserId, m_strFirstName, m_strLastName, m_strCompany, m_strEmail;
  std::string m_strPassword;
  // The settings' names with the given password.
  static CServiceAccount FromSettings(std::string password);
};

// How an exchange with the service ended.
enum class EServiceResult {
  kDone,       // published (or sent)
  kRefused,    // the service read the request and said no: its status code tells why
  kUnreadable, // an answer that is not the service's document (or not of its kind)
  kNotSent,    // the request could not be sent or was not answered
  kNoRequest,  // the request could not be made (movie or template)
  kCancelled,  // stopped at a checkpoint; nothing was kept
};

// How an exchange with the service ended, and what to tell the user when it failed.
struct CServiceOutcome {
  bool m_bDone = false;
  std::string m_strCaption;
  std::string m_strMessage;
  EServiceResult m_eResult = EServiceResult::kNotSent;
  // The service's own status code of a refusal.
  std::string m_strStatusCode;

  // Whether the publish step goes on to its last step: the service answered with its document,
  // saying yes or no. An unreadable answer, a request not sent or cancelled stays.
  bool GoesOn() const { return m_eResult == EServiceResult::kDone || m_eResult == EServiceResult::kRefused; }
};

// Where a publication to the service has got to, for the publish step's status line.
enum class EServiceStep {
  kBeginning, // progress 10
  kPreparing, // making the movie and the request
  kSending,   // progress 50; the request's length is told
  kReading,   // the answer has come
};

// What the publish step follows a publication with: each step as it is reached (on the
// publishing thread), and the cancel request, looked at between the steps and while the request
// is being sent. A cancelled publication keeps nothing.
struct CServicePublishHooks {
  std::function<void(EServiceStep step, std::size_t requestBytes)> m_step;
  std::function<bool()> m_cancelled;
};

// The publish request: the album's movie made afresh into a private temporary file (named
// Temp.sws in the upload), encoded, and the installed template "FlashPublication.xml" filled
// with the account and the album. False with the caption and message to show when the movie
// cannot be made or the template cannot be read.
bool BuildPublishRequest(CSDAData& data, const CServiceAccount& account, std::string& request,
                         CServiceOutcome& failure);

// Reads an answered publish request into the album: the service's status code becomes the
// publish status; on "0" (exactly) the presentation's address, tour id and HTML code are
// stored, unless the address is not a web address or the tour id not of the service's kind
// (IsWebAddress, IsSafeTourId): that fails with publish status "-1" and nothing stored. A body that is not
// the service's document gives the HTTP error text for a status of 400 or more, else the parser's reason (and
// its code as the publish status).
CServiceOutcome InterpretPublishResponse(CSDAData& data, std::uint32_t resultCode,
                                         const std::string& response);

// The whole publication: request, post to url, answer read. A request that cannot be sent
// gives the connection error text. The hooks are told of each step and may cancel it (the
// poster's transfer is stopped too); the poster's own stage notifications are the caller's.
CServiceOutcome PublishToService(CSDAData& data, const std::string& url, const CServiceAccount& account,
                                 CHttpPoster& poster, const CServicePublishHooks& hooks = {});

// Asks the service to send the album's presentation to the recipients ("a@x;b@y"); done when
// the request was answered, whatever the answer. On success the album keeps the recipients.
CServiceOutcome EmailFriends(CSDAData& data, const std::string& url, const std::string& userName,
                             const std::string& recipients, CHttpPoster& poster);
