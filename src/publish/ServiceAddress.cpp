/*
 * Turns the address a person types into the request URL that is stored, turns a stored URL back
 * into short text for display, and probes whether the service answers there. Both directions split
 * the URL with libcurl's parser, so they agree on what is host, port and path. Parsing goes
 * through a chain of refusals, each with its own message, and writes the URL only when all of them
 * are passed. The probe judges the reply by its document, not by its HTTP status.
 */
#include "publish/ServiceAddress.h"

#include "publish/HttpPoster.h"
#include "publish/ServiceDocuments.h"
#include "publish/ServiceTexts.h"

#include <charconv>
#include <curl/curl.h>
#include <memory>

namespace {

// The parts of an address as libcurl reads it; empty parts are "".
struct CUrlParts {
  std::string m_strScheme, m_strUser, m_strPassword, m_strHost, m_strPort, m_strPath, m_strQuery,
      m_strFragment;
};

// False when libcurl does not read it as an address (error says why).
bool SplitParts(const std::string& url, CUrlParts& parts, CURLUcode* error = nullptr) {
  // The unique_ptr releases the handle on every return path. curl_url() gives null when memory
  // runs out, which is reported as an error code instead of being passed on.
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  // CURLU_NON_SUPPORT_SCHEME makes libcurl accept schemes it has no handler for, so judging the
  // scheme is left to the callers.
  const CURLUcode set = parsed
                            ? curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME)
                            : CURLUE_OUT_OF_MEMORY;
  if (error != nullptr)
    *error = set;
  if (set != CURLUE_OK)
    return false;
  // A part the URL lacks makes curl_url_get fail, and value keeps its "". With flags 0 no default
  // port is filled in, so an empty port means that none was written. The text is allocated by
  // libcurl and goes back through curl_free, which accepts null.
  const auto get = [&parsed](CURLUPart part, std::string& value) {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), part, &text, 0) == CURLUE_OK && text != nullptr)
      value = text;
    curl_free(text);
  };
  get(CURLUPART_SCHEME, parts.m_strScheme);
  get(CURLUPART_USER, parts.m_strUser);
  get(CURLUPART_PASSWORD, parts.m_strPassword);
  get(CURLUPART_HOST, parts.m_strHost);
  get(CURLUPART_PORT, parts.m_strPort);
  get(CURLUPART_PATH, parts.m_strPath);
  get(CURLUPART_QUERY, parts.m_strQuery);
  get(CURLUPART_FRAGMENT, parts.m_strFragment);
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return text;
}

// libcurl keeps the square brackets around an IPv6 host, so the port can follow after a colon
// without ambiguity.
std::string HostAndPort(const CUrlParts& parts) {
  return parts.m_strPort.empty() ? parts.m_strHost : parts.m_strHost + ":" + parts.m_strPort;
}

} // namespace

// The result points into the caller's text and is valid only as long as that is; text made of
// blanks alone gives an empty view.
std::string_view WithoutSurroundingBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// requestUrl is cleared first, so it is empty after any refusal. why is written only on refusal
// and keeps its old content on success.
bool ParseServiceAddress(std::string_view typed, bool allowPlainHttp, std::string& requestUrl,
                         std::string& why) {
  requestUrl.clear();
  const std::string_view text = WithoutSurroundingBlanks(typed);
  if (text.empty()) {
    why = "Enter the address of the hosting service, for example 127.0.0.1:8080.";
    return false;
  }
  // Blanks at the ends are already gone, so this refuses only inner ones. The casts make bytes of
  // UTF-8 characters compare as 128 and up, whether or not char is signed.
  for (const char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F ||
        std::string_view("\"'<>\\`{}|^").find(c) != std::string_view::npos) {
      why = "The service address may not hold spaces, quotes or characters beyond plain ASCII.";
      return false;
    }
  const std::size_t schemeEnd = text.find("://");
  if (schemeEnd != std::string_view::npos) {
    const std::string typedScheme = Lower(std::string(text.substr(0, schemeEnd)));
    if (typedScheme != "http" && typedScheme != "https") {
      why = "The service is reached over http or https, not " + std::string(text.substr(0, schemeEnd)) + ".";
      return false;
    }
  }
  const std::string url =
      schemeEnd == std::string_view::npos ? "http://" + std::string(text) : std::string(text);
  CUrlParts parts;
  CURLUcode parseError = CURLUE_OK;
  if (!SplitParts(url, parts, &parseError)) {
    // libcurl itself refuses a port such as 70000; that gets the port message, not the general
    // one.
    if (parseError == CURLUE_BAD_PORT_NUMBER) {
      why = "The port of the service address must be a number from 1 to 65535.";
      return false;
    }
    why = "\"" + std::string(text) +
          "\" is not a web address. Give the service's host and port, for example "
          "127.0.0.1:8080.";
    return false;
  }
  const std::string scheme = Lower(parts.m_strScheme); // http or https, as checked above
  if (parts.m_strHost.empty()) {
    why = "The service address names no host.";
    return false;
  }
  if (!parts.m_strPort.empty()) {
    int port = 0;
    const char* end = parts.m_strPort.data() + parts.m_strPort.size();
    // ptr must reach end, so digits followed by anything else are refused, as is port 0.
    const auto [ptr, error] = std::from_chars(parts.m_strPort.data(), end, port);
    if (error != std::errc() || ptr != end || port < 1 || port > 65535) {
      why = "The port of the service address must be a number from 1 to 65535.";
      return false;
    }
  }
  if (!parts.m_strUser.empty() || !parts.m_strPassword.empty()) {
    why = "The service address may not hold a user name or password: enter the user id in its own field; "
          "the password is asked for when you publish.";
    return false;
  }
  // Searches the typed text, not the split parts, so that a bare '?' or '#' with nothing after it
  // is refused too.
  if (text.find_first_of("?#") != std::string::npos) {
    why = "The service address may not hold a query ('?') or a fragment ('#').";
    return false;
  }
  if (scheme == "http" && !allowPlainHttp && !CHttpPoster::IsLoopbackHost(parts.m_strHost)) {
    why = "Plain http would carry your password unencrypted to " + parts.m_strHost +
          ". Give the address as https://" + HostAndPort(parts) +
          " (plain http to other machines is allowed only with the setting AllowPlainHttp).";
    return false;
  }
  const std::string path =
      parts.m_strPath.empty() || parts.m_strPath == "/" ? std::string(kServiceRequestPath) : parts.m_strPath;
  requestUrl = scheme + "://" + HostAndPort(parts) + path;
  return true;
}

// Shortens only what ParseServiceAddress can put back: the standard path, and the scheme when it
// is http. Anything else, or a URL that cannot be split, is returned whole. A shortened http
// address of another machine parses back only with allowPlainHttp.
std::string ServiceAddressText(std::string_view requestUrl) {
  CUrlParts parts;
  const std::string url(requestUrl);
  if (!SplitParts(url, parts) || !parts.m_strQuery.empty() || !parts.m_strFragment.empty() ||
      !parts.m_strUser.empty() || !parts.m_strPassword.empty() || parts.m_strPath != kServiceRequestPath)
    return url;
  const std::string scheme = Lower(parts.m_strScheme);
  if (scheme == "http")
    return HostAndPort(parts);
  if (scheme == "https")
    return "https://" + HostAndPort(parts);
  return url;
}

// A failed post and a reply that is not the service's document are both negative, with different
// texts. The status code inside the document is not looked at, since a refusal proves the service
// is there.
CServiceCheck CheckServiceAnswers(const std::string& requestUrl, CHttpPoster& poster) {
  const std::string address = ServiceAddressText(requestUrl);
  std::string response;
  if (!poster.Post(requestUrl, std::string(kServiceCheckRequest), response))
    return {false, ServiceCheckFailureText(address, poster.GetResultCode())};
  // The service refuses a request with no account in it with a document of its own.
  if (ReadPublishResponse(response).m_bXml)
    return {true, ServiceCheckAnswerText(address)};
  return {false, ServiceCheckStrangerText(address, poster.GetResultCode())};
}
