#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// One POST of an XML document to the hosting service and the collection of its answer.
class CHttpPoster {
public:
  // The stages of a request, as the publish step shows them: 10 resolving the name, 11 name
  // resolved, 20 connecting, 21 connected, 30 sending the request, 31 request sent, 40
  // receiving the response, 41 response received, 50 closing the connection, 51 connection
  // closed, 60 handle created, 70 handle closing, 100 request complete. Each is told once,
  // in that order, from the thread that posts.
  using Notify = std::function<void(int stage)>;
  void SetNotify(Notify notify) { m_notify = std::move(notify); }
  // Asked before each piece of the body is sent and while the request waits: true stops the
  // request at once (it fails with 12017, the operation cancelled).
  using Cancel = std::function<bool()>;
  void SetCancel(Cancel cancel) { m_cancel = std::move(cancel); }

  // Sends body with "Content-Type: text/xml" and collects the answer's body: pieces that end at a
  // line feed or after 4095 characters, each with its line feed replaced by CR LF (so long lines
  // are broken every 4095 characters). True when the request was sent and answered, whatever
  // its HTTP status (then GetResultCode() is that status); false when it could not be (then
  // GetResultCode() is the connection error number of ConnectionErrorText, or stays as it was
  // for an address that is not http or https, or plain http to another machine without the
  // "AllowPlainHttp" setting). Certificates of https addresses are checked. The request fails
  // (timed out, 12002) when the connection is not made within the connection time-out, or when
  // nothing at all is sent or received for the idle time-out: an upload that keeps moving may
  // take as long as it needs. An answer longer than kMaxAnswerBytes is not read on and fails the
  // request (12152), whatever length it announces.
  bool Post(const std::string& url, const std::string& body, std::string& response);
  std::uint32_t GetResultCode() const { return m_nResultCode; }

  // The service's answers are a few kilobytes; nothing longer is kept.
  static constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;
  // One minute to connect and three minutes of silence, unless set otherwise.
  void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle) {
    m_connectTimeout = connect;
    m_idleTimeout = idle;
  }

  // The pieces rule above, applied to a whole body.
  static std::string CollectPieces(const std::string& body);
  // Whether a URL's host is this machine (127.0.0.0/8, ::1, localhost).
  static bool IsLoopbackHost(const std::string& host);
  // A URL's scheme (lower case) and host, as libcurl reads them; false when it does not parse.
  static bool SplitUrl(const std::string& url, std::string& scheme, std::string& host);

private:
  Notify m_notify;
  Cancel m_cancel;
  std::uint32_t m_nResultCode = 0;
  std::chrono::milliseconds m_connectTimeout = std::chrono::minutes(1);
  std::chrono::milliseconds m_idleTimeout = std::chrono::minutes(3);
};
