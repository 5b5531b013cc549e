#pragma once

#include <functional>
#include <string>
#include <string_view>

class CHostStore;
struct CHostConfig;
namespace pugi {
class xml_node;
}

// The service's answer to one posted document.
struct CServiceAnswer {
  int m_nHttpStatus = 200;
  std::string m_strBody; // an XML document: XML/KORVELFlash/Status, and the Publication on success
  std::string m_strLog;  // what the log may say of the request (never a password or tour id)
};

// The status codes of failed requests, as the Status element's statusCode carries them.
enum class EServiceStatus {
  kDone = 0,
  kMalformed = 100,       // not a document of the service
  kNotAuthorised = 200,   // user id or password not correct
  kBadUpload = 300,       // the movie's text form is broken
  kNotAMovie = 301,       // the upload is not an uncompressed movie with a sane header
  kTooLarge = 302,        // the movie is larger than the service takes
  kUnknownTour = 400,     // no such presentation of this user
  kBadRecipients = 401,   // no, too many or malformed addresses
  kServerError = 500,     // the service could not store what it accepted
};

// Reads a posted document (a Publish or an EmailFriend request) and carries it out against
// the store: a publication is stored whole (movie file and record) or not at all; the
// messages of an EmailFriend request are queued in the outbox together, then mailQueued is
// called so they go out.
class CRequestHandler {
public:
  CRequestHandler(CHostStore& store, const CHostConfig& config, std::function<void()> mailQueued);
  CServiceAnswer Handle(std::string_view body);

  // The answer to a request too large to read.
  CServiceAnswer TooLarge() const;

private:
  CServiceAnswer Publish(const pugi::xml_node& publish);
  CServiceAnswer EmailFriend(const pugi::xml_node& email);

  CHostStore& m_store;
  const CHostConfig& m_config;
  std::function<void()> m_mailQueued;
};

// The largest request body a movie of maxMovieBytes needs, with room for the document around it.
std::size_t MaxRequestBytes(std::size_t maxMovieBytes);
