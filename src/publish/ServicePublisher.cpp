/*
 * Publishes an album to the hosting service and asks the service to e-mail it to friends.
 * Publishing runs in one line: generate the movie, fill the request template, post it, then
 * interpret the answer. Only an accepted answer stores the address, tour id and embedding code in
 * the album data. E-mailing sends that stored tour id, so it belongs after a successful publish.
 * Failures come back as an outcome with a caption and message for the user and a result telling
 * how far things got.
 */
#include "publish/ServicePublisher.h"

#include "generate/MovieGenerator.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/PathUtil.h"
#include "platform/PrivateFolder.h"
#include "platform/RegistrySettings.h"
#include "platform/StringTable.h"
#include "publish/HttpPoster.h"
#include "publish/ServiceDocuments.h"
#include "publish/ServiceTexts.h"
#include "publish/UploadEncoding.h"

namespace {

// Serves both as the movie's file name in the private folder and as the name passed to
// EncodeUpload.
constexpr const char* kUploadName = "Temp.sws";

// The status code is left empty; the callers that report a refusal by the service fill it in
// afterwards.
CServiceOutcome Failure(std::string caption, std::string message,
                        EServiceResult result = EServiceResult::kNotSent) {
  return {false, std::move(caption), std::move(message), result, {}};
}

} // namespace

// The password is not read from the settings but handed in by the caller. The values are given by
// position, so their order matters.
CServiceAccount CServiceAccount::FromSettings(std::string password) {
  const CRegistrySettings settings;
  return {settings.GetUserName(),    settings.GetUserFirstName(), settings.GetUserLastName(),
          settings.GetUserCompany(), settings.GetUserEmail(),     std::move(password)};
}

// On false, failure is filled in and request is left as it was. Its result is the default
// kNotSent, which PublishToService replaces.
bool BuildPublishRequest(CSDAData& data, const CServiceAccount& account, std::string& request,
                         CServiceOutcome& failure) {
  // The movie is made afresh each time, in a folder only this user can enter.
  const CPrivateFolder folder;
  const std::string movie = folder.Path() + "/" + kUploadName;
  std::vector<std::uint8_t> bytes;
  CMovieWriteReport report;
  // The empty path is tested first; otherwise the movie would be generated as "/Temp.sws", in the
  // root folder.
  if (folder.Path().empty() || !GenerateMovie(data, movie, -1, -1, {}, &report) ||
      !ReadFileBytes(movie, bytes)) {
    // Why the movie could not be made, when a picture or sound of the album was missing.
    std::string message(ResourceString(61659));
    if (!report.m_strError.empty())
      message += "\n" + report.m_strError;
    failure = Failure("Slidewright", std::move(message));
    return false;
  }
  const std::string templatePath =
      AddBackslash(CRegistrySettings().GetProgramPath()) + "FlashPublication.xml";
  std::vector<std::uint8_t> templateBytes;
  // The result is kept and not tested at once, so that both template failures share one message.
  // When the read failed, the || below skips the filling, error stays empty and the fixed reason
  // is shown.
  const bool read = ReadFileBytes(templatePath, templateBytes);
  CPublishRequestValues values;
  values.m_strUserId = account.m_strUserId;
  values.m_strFirstName = account.m_strFirstName;
  values.m_strLastName = account.m_strLastName;
  values.m_strCompany = account.m_strCompany;
  values.m_strPassword = account.m_strPassword;
  values.m_strAlbumName = data.m_strAlbumName;
  values.m_nWidth = data.m_nCanvasWidth;
  values.m_nHeight = data.m_nCanvasHeight;
  values.m_strUpload = EncodeUpload(kUploadName, bytes);
  std::string error;
  if (!read ||
      !FillPublishRequest(std::string(templateBytes.begin(), templateBytes.end()), values, request, error)) {
    failure = Failure("Error Loading XML", "Error loading: " + templatePath + "\n" +
                                               (read ? error : std::string("the file cannot be read")));
    return false;
  }
  return true;
}

// The body counts before the HTTP status: a service document is judged by its own statusCode even
// when it came with status 500. Each path through here sets m_strPublishStatus, but the address,
// tour id and embedding code change only on success, so a failed attempt leaves those of an
// earlier one in place.
CServiceOutcome InterpretPublishResponse(CSDAData& data, std::uint32_t resultCode,
                                         const std::string& response) {
  const CPublishResponse answer = ReadPublishResponse(response);
  if (!answer.m_bXml) {
    // An error page sent with 404 is reported as that HTTP error. The same page sent with 200 is
    // reported as unreadable XML, with -1 as status if it is well-formed, otherwise with the
    // parser's number.
    if (resultCode >= 400) {
      data.m_strPublishStatus = HttpErrorText(resultCode);
      return Failure("Publication HTTP Error", data.m_strPublishStatus, EServiceResult::kUnreadable);
    }
    data.m_strPublishStatus = std::to_string(answer.m_nParseErrorCode);
    return Failure("Error Loading Response XML", answer.m_strParseError, EServiceResult::kUnreadable);
  }
  data.m_strPublishStatus = answer.m_strStatusCode;
  // A Status element without a statusCode reads as "" and is treated as a refusal too.
  if (answer.m_strStatusCode != "0") {
    CServiceOutcome refused = Failure("Publication Error",
                                      "Error Publishing.\n\nStatus Code: " + answer.m_strStatusCode +
                                          "\nDescription: " + answer.m_strDescription + "\n",
                                      EServiceResult::kRefused);
    refused.m_strStatusCode = answer.m_strStatusCode;
    return refused;
  }
  // What is kept is shown, opened and sent on: only an address and a tour id of the service's kind.
  if (!IsWebAddress(answer.m_strUrl) || !IsSafeTourId(answer.m_strTourId)) {
    // The status was set to "0" above; -1 replaces it so that the album does not record a success
    // for an answer that was turned down.
    data.m_strPublishStatus = "-1";
    return Failure("Publication Error",
                   IsWebAddress(answer.m_strUrl)
                       ? "The hosting service answered with a tour id it does not give."
                       : "The hosting service answered with an address that is not a web "
                         "address.",
                   EServiceResult::kUnreadable);
  }
  // Stored together after all checks, so the three belong to the same answer. The embedding code
  // may be empty, when the service's snippet was not in the expected form; publishing still counts
  // as done.
  data.m_strPresentationUrl = answer.m_strUrl;
  data.m_strTourId = answer.m_strTourId;
  data.m_strHtmlCode = answer.m_strHtmlCode;
  return {true, {}, {}, EServiceResult::kDone, "0"};
}

// Cancelling is looked at before any work, after the request is built and after the post; during
// the post the poster asks the hook itself. Both hooks may be empty.
CServiceOutcome PublishToService(CSDAData& data, const std::string& url, const CServiceAccount& account,
                                 CHttpPoster& poster, const CServicePublishHooks& hooks) {
  const auto tell = [&hooks](EServiceStep step, std::size_t bytes = 0) {
    if (hooks.m_step)
      hooks.m_step(step, bytes);
  };
  const auto cancelled = [&hooks] { return hooks.m_cancelled && hooks.m_cancelled(); };
  const CServiceOutcome stopped = Failure({}, "Publication Cancelled.", EServiceResult::kCancelled);
  tell(EServiceStep::kBeginning);
  if (cancelled())
    return stopped;
  tell(EServiceStep::kPreparing);
  std::string request;
  CServiceOutcome failure;
  if (!BuildPublishRequest(data, account, request, failure)) {
    // Tells a request that could not be made from one that could not be sent, which keeps
    // kNotSent.
    failure.m_eResult = EServiceResult::kNoRequest;
    return failure;
  }
  if (cancelled())
    return stopped;
  tell(EServiceStep::kSending, request.size());
  // The poster stops sending as soon as the cancel request is seen.
  poster.SetCancel(hooks.m_cancelled);
  std::string response;
  const bool sent = poster.Post(url, request, response);
  // The poster belongs to the caller and may be used again, so this call's hook must not stay in
  // it.
  poster.SetCancel({});
  // Tested before sent, since a post broken off by the user would otherwise be shown as a
  // connection error. An answer that did arrive is then dropped as well, and the album data stays
  // unchanged.
  if (cancelled())
    return stopped;
  if (!sent)
    return Failure(FormatText(ResourceString(25), {"Publication Error"}),
                   ConnectionErrorText(poster.GetResultCode()));
  tell(EServiceStep::kReading);
  return InterpretPublishResponse(data, poster.GetResultCode(), response);
}

// Sends the tour id as it stands in data, without testing that there is one. The HTTP status is
// not looked at either; only a failed post or a refusal in the service's own document is reported
// as failure.
CServiceOutcome EmailFriends(CSDAData& data, const std::string& url, const std::string& userName,
                             const std::string& recipients, CHttpPoster& poster) {
  std::string response;
  if (!poster.Post(url, BuildEmailFriendRequest(userName, data.m_strTourId, recipients), response))
    return Failure(
        FormatText(ResourceString(25), {"- Send Presentation"}),
        FormatText("An error has occured while sending your tour to %s, please make sure your system is "
                   "connected to the internet and try again.  If the problem persist, contact Korvel "
                   "support team for more information.",
                   {recipients}));
  // Any answer counts as sent, except the service's own document saying it refused.
  const CPublishResponse answer = ReadPublishResponse(response);
  if (answer.m_bXml && answer.m_strStatusCode != "0") {
    CServiceOutcome refused = Failure(
        FormatText(ResourceString(25), {"- Send Presentation"}),
        FormatText("The service did not send your tour to %s.\n\n", {recipients}) + answer.m_strDescription,
        EServiceResult::kRefused);
    refused.m_strStatusCode = answer.m_strStatusCode;
    return refused;
  }
  // Remembered only once the sending counts as done; a failure keeps the earlier recipients. The
  // outcome's status code is empty when the answer was not the service's document.
  data.m_strRecipients = recipients;
  return {true, FormatText(ResourceString(25), {"- Send Presentation"}),
          FormatText("Your presentation has been successfully sent to %s.", {recipients}),
          EServiceResult::kDone, answer.m_bXml ? answer.m_strStatusCode : std::string()};
}
