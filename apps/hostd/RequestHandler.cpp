/*
 * Turns one posted XML document into an XML answer with an HTTP status and a log line. Handle
 * parses the body and picks Publish or EmailFriend; both establish who is asking before they look
 * at the rest, and write to the store last. Publish checks a password and hands back a random tour
 * id, of which the record keeps just the hash. EmailFriend takes that id together with the owner's
 * name as proof, so it needs no password. Calls on one handler share its login throttle and its
 * limit on password checks.
 */
#include "RequestHandler.h"

#include "HostConfig.h"
#include "HostStore.h"
#include "MailMessage.h"
#include "PasswordHash.h"
#include "SwfCheck.h"
#include "TourIds.h"
#include "UnixTime.h"
#include "ViewerPage.h"
#include "platform/FileIo.h"
#include "publish/UploadEncoding.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <thread>

namespace {

// Raw format adds no whitespace between elements, and empty elements are written with a separate
// end tag, which HTML requires for the iframe in the Publish answer.
std::string Print(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags);
  return out.str();
}

// <XML><KORVELFlash><Status statusCode=".." description=".."/>...</KORVELFlash></XML>; the
// Status element is returned in root's place for what follows it.
pugi::xml_node StartAnswer(pugi::xml_document& document, EServiceStatus status,
                           const std::string& description) {
  pugi::xml_node root = document.append_child("XML").append_child("KORVELFlash");
  pugi::xml_node element = root.append_child("Status");
  element.append_attribute("statusCode").set_value(std::to_string(static_cast<int>(status)).c_str());
  element.append_attribute("description").set_value(description.c_str());
  return root;
}

// The default takes the refusals whose cause lies in the request itself: service codes 100, 300,
// 301 and 401 go out as 400.
int HttpStatusOf(EServiceStatus status) {
  switch (status) {
  case EServiceStatus::kDone:
    return 200;
  case EServiceStatus::kNotAuthorised:
    return 403;
  case EServiceStatus::kUnknownTour:
    return 404;
  case EServiceStatus::kTooLarge:
    return 413;
  case EServiceStatus::kServerError:
    return 500;
  case EServiceStatus::kBusy:
    return 503;
  default:
    return 400;
  }
}

CServiceAnswer Failure(EServiceStatus status, const std::string& description, std::string log) {
  pugi::xml_document document;
  StartAnswer(document, status, description);
  return {HttpStatusOf(status), Print(document),
          std::move(log) + " refused (" + std::to_string(static_cast<int>(status)) + "): " + description};
}

// Text of one line for names that go into pages and mail headers: control characters become
// spaces, at most maxLength bytes (not cutting a UTF-8 sequence).
std::string OneLine(std::string text, std::size_t maxLength) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127)
      c = ' ';
  if (text.size() > maxLength) {
    std::size_t cut = maxLength;
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte. With maxLength 4
    // and a three-byte character at bytes 2 to 4, cut goes from 4 to 2 and the character is left
    // out whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
      --cut;
    text.resize(cut);
  }
  return text;
}

int Dimension(const pugi::xml_node& node, const char* name, int fallback) {
  // A missing or non-numeric attribute reads as 0, which lies outside 1 to 8192 and so selects the
  // fallback.
  const int value = node.attribute(name).as_int(0);
  return value >= 1 && value <= 8192 ? value : fallback;
}

} // namespace

// For 4095 movie bytes this gives 5460 characters, 4 more for a partial last group, 2 blocks of 8
// and 65536 for the document: 71016. The 4 makes up for what the division by 3 rounds away.
std::size_t MaxRequestBytes(std::size_t maxMovieBytes) {
  // four characters for three bytes, a count and line feed for every block, and the document
  return maxMovieBytes / 3 * 4 + 4 + (maxMovieBytes / 4095 + 1) * 8 + 64 * 1024;
}

// The store and config are held by reference and must outlive the handler. hardware_concurrency
// may return 0 when the count is unknown; the signed cast turns that into -1 rather than a huge
// number, and max then leaves one slot. Eight cores give 7 slots.
CRequestHandler::CRequestHandler(CHostStore& store, const CHostConfig& config,
                                 std::function<void()> mailQueued)
    : m_store(store), m_config(config), m_mailQueued(std::move(mailQueued)),
      m_throttle(config.m_nLoginFailures, std::chrono::seconds(config.m_nLoginLockSeconds)),
      m_hashing(std::make_unique<std::counting_semaphore<>>(std::max<std::ptrdiff_t>(
          1, static_cast<std::ptrdiff_t>(std::thread::hardware_concurrency()) - 1))) {}

CRequestHandler::~CRequestHandler() = default;

CServiceAnswer CRequestHandler::Busy(const std::string& why) const {
  CServiceAnswer answer =
      Failure(EServiceStatus::kBusy, "The service is busy; please try again in a minute.", "request");
  answer.m_strLog += " (" + why + ")";
  answer.m_nRetryAfterSeconds = 60;
  return answer;
}

// Blocks the calling thread until a slot is free, so callers beyond the limit wait here before
// they take the memory a check needs.
bool CRequestHandler::CheckPassword(const std::string& hash, const char* password) {
  m_hashing->acquire();
  const bool verified = VerifyPassword(hash, password);
  m_hashing->release();
  return verified;
}

CServiceAnswer CRequestHandler::TooLarge() const {
  return Failure(EServiceStatus::kTooLarge,
                 "The movie is larger than the " + std::to_string(m_config.m_nMaxMovieBytes / (1024 * 1024)) +
                     " MB the service takes.",
                 "request");
}

// The parsed nodes point into body, so it has to stay alive and unchanged until Publish or
// EmailFriend has returned.
CServiceAnswer CRequestHandler::Handle(std::string body, const std::string& address) {
  pugi::xml_document document;
  // Document type declarations are read only to be refused: no entity of the sender's is
  // ever defined, let alone expanded. The body is parsed where it lies: a movie's text is not
  // copied once more.
  const pugi::xml_parse_result parsed =
      document.load_buffer_inplace(body.data(), body.size(), pugi::parse_default | pugi::parse_doctype);
  if (!parsed)
    return Failure(EServiceStatus::kMalformed,
                   std::string("The request is not XML: ") + parsed.description() + ".", "request");
  // parse_doctype is what makes a declaration appear as a node; pugixml's default drops it
  // silently, and this loop would find nothing to refuse.
  for (const pugi::xml_node& node : document.children())
    if (node.type() == pugi::node_doctype)
      return Failure(EServiceStatus::kMalformed,
                     "Requests with a document type declaration are not accepted.", "request");
  // A document holding both elements is treated as a Publish request and its EmailFriend is
  // ignored.
  if (const pugi::xml_node publish = document.select_node("/XML/KORVELFlash/Publish").node())
    return Publish(publish, address);
  if (const pugi::xml_node email = document.select_node("/XML/KORVELFlash/EmailFriend").node())
    return EmailFriend(email);
  return Failure(EServiceStatus::kMalformed, "The request is neither Publish nor EmailFriend.", "request");
}

CServiceAnswer CRequestHandler::Publish(const pugi::xml_node& publish, const std::string& address) {
  const pugi::xml_node user = publish.child("User");
  const pugi::xml_node flash = publish.child("Flash");
  const pugi::xml_node data = flash.child("FlashData");
  const std::string userId = user.attribute("userId").value();
  const std::string log = "Publish user=" + OneLine(userId, 64);
  if (!user || !flash || !data)
    return Failure(EServiceStatus::kMalformed, "The request lacks User, Flash or FlashData.", log);

  // Guessing is slowed down: after a few wrong passwords for an account or from an address,
  // logins wait, and are refused unread until then.
  const auto now = CLoginThrottle::Clock::now();
  // Cutting at 65 rather than 64 keeps an overlong name from being counted against the account
  // whose name is its first 64 characters, and still bounds the size of the throttle's key.
  const std::string account = userId.substr(0, 65); // no name is longer than 64
  if (const std::chrono::seconds wait = m_throttle.Wait(account, address, now); wait.count() > 0) {
    CServiceAnswer answer =
        Failure(EServiceStatus::kNotAuthorised,
                "Too many wrong passwords: please try again in " + std::to_string(wait.count()) + " seconds.",
                log + " throttled");
    answer.m_nHttpStatus = 429;
    answer.m_nRetryAfterSeconds = static_cast<int>(wait.count());
    return answer;
  }
  std::string hash;
  const bool known = IsValidUserName(userId) && m_store.FindPasswordHash(userId, hash);
  // An unknown user's request costs as much as a known one's, so timing tells nothing.
  const bool verified = CheckPassword(known ? hash : DecoyPasswordHash(), user.attribute("password").value());
  // An unknown name and a wrong password get the same answer, so the reply does not tell which
  // names exist. known has to be tested as well, since verified may refer to the decoy hash.
  if (!known || !verified) {
    m_throttle.Failed(account, address, now);
    return Failure(EServiceStatus::kNotAuthorised, "The user id or password is not correct.", log);
  }
  m_throttle.Succeeded(account);

  std::string fileName, movie;
  const std::string_view upload = data.text().get();
  // A coarse bound on the text that spares decoding an oversized upload; the exact limit applies
  // to the decoded bytes below.
  if (upload.size() > MaxRequestBytes(static_cast<std::size_t>(m_config.m_nMaxMovieBytes)))
    return TooLarge();
  if (!DecodeUpload(upload, fileName, movie))
    return Failure(EServiceStatus::kBadUpload, "The movie's text form is broken.", log);
  if (static_cast<std::int64_t>(movie.size()) > m_config.m_nMaxMovieBytes)
    return TooLarge();
  CSwfHeader header;
  std::string why;
  if (!CheckSwf(movie, header, why))
    return Failure(EServiceStatus::kNotAMovie, "The upload is not a movie the service can show: " + why + ".",
                   log);

  CTourRecord tour;
  // Two separate ids: the viewer id becomes part of the link to be passed around, while the tour
  // id is what EmailFriend demands from the owner. The record holds the tour id just as a hash, so
  // the answer below is where the owner learns it.
  tour.m_strViewerId = NewRandomId();
  const std::string tourId = NewRandomId();
  tour.m_strKeyHash = HashTourId(tourId);
  tour.m_strOwner = userId;
  // Line breaks have to go here because the title later becomes part of a mail subject, where
  // ComposeMessage refuses CR, LF and NUL.
  tour.m_strTitle = OneLine(flash.attribute("name").value(), 200);
  tour.m_nWidth = Dimension(data, "width", header.m_nWidth);
  tour.m_nHeight = Dimension(data, "height", header.m_nHeight);
  tour.m_nMovieBytes = static_cast<std::int64_t>(movie.size());
  tour.m_nCreated = UnixNow();

  // The movie first, then its record; a record never points at a missing or partial movie,
  // and a movie whose record could not be written is removed again.
  const std::string path = m_store.MoviePath(tour.m_strViewerId);
  if (!WriteFileAtomically(path, movie.data(), movie.size(), 0640))
    return Failure(EServiceStatus::kServerError, "The service could not store the movie.", log);
  if (!m_store.AddTour(tour)) {
    std::error_code ec;
    // The error_code overload reports failure without throwing, so the client still gets the
    // answer below if the removal fails.
    std::filesystem::remove(path, ec);
    return Failure(EServiceStatus::kServerError, "The service could not store the publication.", log);
  }

  const std::string url = ViewerUrl(m_config.BaseUrl(), tour.m_strViewerId);
  pugi::xml_document document;
  pugi::xml_node root = StartAnswer(document, EServiceStatus::kDone, "");
  pugi::xml_node publication = root.append_child("Publication");
  pugi::xml_node result = publication.append_child("PublishResult");
  result.append_attribute("url").set_value(url.c_str());
  result.append_attribute("tourId").set_value(tourId.c_str());
  // Built from nodes so that pugixml escapes the values: a quote in the title cannot end its
  // attribute.
  pugi::xml_node frame = publication.append_child("HtmlCode").append_child("iframe");
  frame.append_attribute("src").set_value(url.c_str());
  frame.append_attribute("width").set_value(tour.m_nWidth);
  frame.append_attribute("height").set_value(tour.m_nHeight);
  frame.append_attribute("style").set_value("border:0");
  frame.append_attribute("title").set_value(tour.m_strTitle.c_str());
  return {200, Print(document),
          log + " stored viewer=" + tour.m_strViewerId + " bytes=" + std::to_string(movie.size())};
}

CServiceAnswer CRequestHandler::EmailFriend(const pugi::xml_node& email) {
  const std::string userName = email.child("UserName").text().get();
  const std::string tourId = email.child("TourID").text().get();
  const std::string recipients = email.child("Recipients").text().get();
  const std::string log = "EmailFriend user=" + OneLine(userName, 64);

  CTourRecord tour;
  // The id's form is tested before it is hashed and looked up. An unknown id and one of another
  // user's tours get the same answer, so a caller cannot learn that an id exists.
  if (!IsRandomId(tourId) || !m_store.FindTourByKeyHash(HashTourId(tourId), tour) ||
      tour.m_strOwner != userName)
    return Failure(EServiceStatus::kUnknownTour, "There is no such presentation of this user.", log);

  const std::vector<std::string> addresses = SplitRecipients(recipients);
  if (addresses.empty())
    return Failure(EServiceStatus::kBadRecipients, "No recipient was given.", log);
  if (addresses.size() > static_cast<std::size_t>(m_config.m_nMaxRecipients))
    return Failure(
        EServiceStatus::kBadRecipients,
        "At most " + std::to_string(m_config.m_nMaxRecipients) + " recipients can be sent to at once.", log);
  for (const std::string& address : addresses)
    if (!IsMailAddress(address))
      return Failure(EServiceStatus::kBadRecipients,
                     "\"" + OneLine(address, 254) + "\" is not a mail address.", log);

  const std::string url = ViewerUrl(m_config.BaseUrl(), tour.m_strViewerId);
  const std::string title = tour.m_strTitle.empty() ? "an album" : "\"" + tour.m_strTitle + "\"";
  // Takes what follows the '@' for use in the message ids. Without an '@', npos + 1 wraps to 0 and
  // the whole string is taken.
  const std::string domain = m_config.m_strMailFrom.substr(m_config.m_strMailFrom.find('@') + 1);
  // Messages are collected first and queued in one call, so a recipient whose message cannot be
  // composed means that nobody is sent anything.
  std::vector<COutboxMessage> queued;
  for (const std::string& address : addresses) {
    CMailMessage message;
    message.m_strFrom = m_config.m_strMailFrom;
    message.m_strFromName = "Slidewright";
    message.m_strTo = address;
    message.m_strSubject = userName + " shares " + title + " with you";
    message.m_strBody = "Hello,\n\n" + userName + " has published " + title +
                        " and would like you to see it:\n\n" + url +
                        "\n\nIt plays in any current web browser.\n";
    message.m_strMessageId = "<" + NewRandomId() + "@" + domain + ">";
    message.m_nDate = UnixNow();
    std::string text, why;
    if (!ComposeMessage(message, text, why))
      return Failure(EServiceStatus::kBadRecipients,
                     "The message to " + address + " cannot be written: " + why, log);
    queued.push_back({0, tour.m_strViewerId, m_config.m_strMailFrom, address, std::move(text), 0});
  }
  if (!m_store.QueueMessages(queued))
    return Failure(EServiceStatus::kServerError, "The service could not queue the messages.", log);
  // Called after the queueing has succeeded, so that whoever it wakes finds the messages there.
  // The callback may be empty.
  if (m_mailQueued)
    m_mailQueued();

  pugi::xml_document document;
  StartAnswer(document, EServiceStatus::kDone, "");
  return {200, Print(document),
          log + " viewer=" + tour.m_strViewerId + " queued=" + std::to_string(queued.size())};
}
