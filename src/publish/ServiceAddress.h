#pragma once

#include <string>
#include <string_view>

class CHttpPoster;

// The hosting service's address as a person types it and the request address the settings keep
// ("ServiceRequestUrl"), and the check that the service answers there.

// Text without the spaces and tabs around it, as typed fields and settings are taken.
std::string_view WithoutSurroundingBlanks(std::string_view text);

// The path of the service's request address when the person gives none.
inline constexpr std::string_view kServiceRequestPath = "/KorvelFlash/ProcessRequest.asp";

// The request address for what a person typed: "127.0.0.1:8080" and "albums.example.org" are
// plain http, "https://albums.example.org" is https; an address without a path (or with "/")
// gets kServiceRequestPath, one with a path of its own keeps it. Refused, with why for the
// person: an empty text, another scheme than http or https, no host, a port outside 1 to
// 65535, a user name or password in the address, a query or fragment, characters a web
// address cannot hold, and plain http to another machine than this one unless allowPlainHttp
// (the account's password would travel unencrypted).
bool ParseServiceAddress(std::string_view typed, bool allowPlainHttp, std::string& requestUrl,
                         std::string& why);

// What the address field shows for a stored request address: the inverse of
// ParseServiceAddress ("127.0.0.1:8080" for http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp,
// "https://host" for https, the whole address when its path is another one).
std::string ServiceAddressText(std::string_view requestUrl);

// Whether the hosting service answers at requestUrl: one request carrying no account (no user
// id, no password) that the service answers with its own document, refusing it. The poster's
// cancel and time-outs are the caller's. text says what was found, for the person.
struct CServiceCheck {
  bool m_bAnswers = false;
  std::string m_strText;
};
CServiceCheck CheckServiceAnswers(const std::string& requestUrl, CHttpPoster& poster);

// The document the check sends.
inline constexpr std::string_view kServiceCheckRequest = "<XML><KORVELFlash/></XML>";
