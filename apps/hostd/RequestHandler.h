#pragma once

#include "LoginThrottle.h"

#include <functional>
#include <memory>
#include <semaphore>
#include <string>

class CHostStore;
struct CHostConfig;
namespace pugi {
class xml_node;
}

// The service's answer to one posted document.
struct CServiceAnswer {
  int m_nHttpStatus = 200;
  std::string m_strBody;        // an XML document: XML/KORVELFlash/Status, and the Publication on success
  std::string m_strLog;         // what the log may say of the request (never a password or tour id)
  int m_nRetryAfterSeconds = 0; // when the client may try again, for refusals that pass
};

// The status codes of failed requests, as the Status element's statusCode carries them.
enum class EServiceStatus {
  kDone = 0,
  kMalformed = 100,     // not a document of the service
  kNotAuthorised = 200, // user id or password not correct
  kBadUpload = 300,     // the movie's text form is broken
  kNotAMovie = 301,     // the upload is not an uncompressed movie with a sane header
  kTooLarge = 302,      // the movie is larger than the service takes
  kUnknownTour = 400,   // no such presentation of this user
  kBadRecipients = 401, // no, too many or malformed addresses
  kServerError = 500,   // the service could not store what it accepted
  kBusy = 501,          // the service cannot take the request now
};

// Reads a posted document (a Publish or an EmailFriend request) and carries it out against
// the store: a publication is stored whole (movie file and record) or not at all; the
// messages of an EmailFriend request are queued in the outbox together, then mailQueued is
// called so they go out. Failed logins are throttled per account and per client address, and
// only as many passwords are checked at once as the machine has cores less one (each check
// takes 64 MB and a core for a while). Safe to call from several threads.
class CRequestHandler {
public:
  CRequestHandler(CHostStore& store, const CHostConfig& config, std::function<void()> mailQueued);
  ~CRequestHandler();
  // body is parsed in place (and so taken); address is the client's, for the login throttle.
  CServiceAnswer Handle(std::string body, const std::string& address = "");

  // The answer to a request too large to read.
  CServiceAnswer TooLarge() const;
  // The answer to a request the service cannot take now (memory for its body did not come free
  // in time, or the service is stopping).
  CServiceAnswer Busy(const std::string& why) const;

private:
  CServiceAnswer Publish(const pugi::xml_node& publish, const std::string& address);
  bool CheckPassword(const std::string& hash, const char* password);
  CServiceAnswer EmailFriend(const pugi::xml_node& email);

  CHostStore& m_store;
  const CHostConfig& m_config;
  std::function<void()> m_mailQueued;
  CLoginThrottle m_throttle;
  std::unique_ptr<std::counting_semaphore<>> m_hashing;
};

// The largest request body a movie of maxMovieBytes needs, with room for the document around it.
std::size_t MaxRequestBytes(std::size_t maxMovieBytes);
