#include "publish/HttpPoster.h"

#include "platform/RegistrySettings.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <linux/sockios.h>
#include <memory>
#include <mutex>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStages[] = {10, 11, 20, 21, 30, 31, 40, 41, 50, 51, 60, 70, 100};

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Tells each stage once, in order, up to the one reached.
class CStageTeller {
public:
  explicit CStageTeller(const CHttpPoster::Notify& notify) : m_notify(notify) {}
  void Reach(int stage) {
    while (m_nNext < std::size(kStages) && kStages[m_nNext] <= stage) {
      if (m_notify)
        m_notify(kStages[m_nNext]);
      ++m_nNext;
    }
  }

private:
  const CHttpPoster::Notify& m_notify;
  std::size_t m_nNext = 0;
};

using Clock = std::chrono::steady_clock;

struct CTransfer {
  CTransfer(CURL* curl, CStageTeller* teller, std::chrono::milliseconds idleTimeout,
            const CHttpPoster::Cancel& cancel, const std::string& request)
      : m_pCurl(curl), m_pTeller(teller), m_idleTimeout(idleTimeout), m_cancel(cancel),
        m_strRequest(request) {}
  CURL* m_pCurl;
  CStageTeller* m_pTeller;
  std::chrono::milliseconds m_idleTimeout;
  const CHttpPoster::Cancel& m_cancel;
  const std::string& m_strRequest; // the body to send
  std::size_t m_nRequestSent = 0;  // and how much of it went to the connection
  bool m_bCancelled = false;
  std::string m_strBody;
  Clock::time_point m_lastMove = Clock::now(); // when a byte last went either way, or the connection was made
  curl_off_t m_nMoved = 0;                     // bytes sent and received by then
  int m_nUnacknowledged = 0;                   // and the bytes the other side had yet to take
  std::vector<curl_socket_t> m_sockets;        // the connection's sockets (more than one while connecting)
  bool m_bConnected = false;
  bool m_bTooLarge = false; // the answer went past kMaxAnswerBytes
  bool m_bIdle = false;     // nothing moved for the idle time-out
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<CTransfer*>(user);
  transfer->m_pTeller->Reach(40);
  const std::size_t length = size * count;
  if (length > CHttpPoster::kMaxAnswerBytes - transfer->m_strBody.size()) {
    transfer->m_bTooLarge = true;
    return 0; // anything but length ends the transfer
  }
  transfer->m_strBody.append(data, length);
  return length;
}

bool IsCancelled(CTransfer& transfer) {
  if (!transfer.m_bCancelled && transfer.m_cancel && transfer.m_cancel())
    transfer.m_bCancelled = true;
  return transfer.m_bCancelled;
}

// The body in pieces of at most 64 KiB, the cancel request looked at before each.
constexpr std::size_t kSendPiece = 64 * 1024;

std::size_t Send(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<CTransfer*>(user);
  transfer->m_pTeller->Reach(30);
  if (IsCancelled(*transfer))
    return CURL_READFUNC_ABORT;
  const std::size_t length =
      std::min({size * count, kSendPiece, transfer->m_strRequest.size() - transfer->m_nRequestSent});
  std::copy_n(transfer->m_strRequest.data() + transfer->m_nRequestSent, length, buffer);
  transfer->m_nRequestSent += length;
  return length;
}

// Back to a place in the body, when a request is sent again (after an answer to "Expect").
int SeekBody(void* user, curl_off_t offset, int origin) {
  auto* transfer = static_cast<CTransfer*>(user);
  if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > transfer->m_strRequest.size())
    return CURL_SEEKFUNC_CANTSEEK;
  transfer->m_nRequestSent = static_cast<std::size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

// Keep the connection's sockets while they are open, to see how much of what was sent has
// arrived.
int KeepSocket(void* user, curl_socket_t socket, curlsocktype) {
  static_cast<CTransfer*>(user)->m_sockets.push_back(socket);
  return CURL_SOCKOPT_OK;
}

int CloseSocket(void* user, curl_socket_t socket) {
  std::erase(static_cast<CTransfer*>(user)->m_sockets, socket);
  return ::close(socket);
}

// The bytes written to the connection that the other side has not acknowledged yet. What libcurl
// counts as sent is what it handed to the system, which can hold megabytes; this count keeps
// falling while a slow line carries them.
int Unacknowledged(const std::vector<curl_socket_t>& sockets) {
  int total = 0;
  for (const curl_socket_t socket : sockets) {
    int bytes = 0;
    if (::ioctl(socket, SIOCOUTQ, &bytes) == 0)
      total += bytes;
  }
  return total;
}

int Progress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  auto* transfer = static_cast<CTransfer*>(user);
  curl_off_t time = 0;
  if (curl_easy_getinfo(transfer->m_pCurl, CURLINFO_NAMELOOKUP_TIME_T, &time) == CURLE_OK && time > 0)
    transfer->m_pTeller->Reach(11);
  const bool connected =
      curl_easy_getinfo(transfer->m_pCurl, CURLINFO_CONNECT_TIME_T, &time) == CURLE_OK && time > 0;
  if (connected)
    transfer->m_pTeller->Reach(21);
  if (ulnow > 0)
    transfer->m_pTeller->Reach(30);
  if (ultotal > 0 && ulnow == ultotal)
    transfer->m_pTeller->Reach(31);
  if (IsCancelled(*transfer))
    return 1; // aborts the transfer
  // Silence is counted from the connection or the last byte that went either way (or arrived).
  const Clock::time_point now = Clock::now();
  const int unacknowledged = Unacknowledged(transfer->m_sockets);
  if (dlnow + ulnow != transfer->m_nMoved || unacknowledged != transfer->m_nUnacknowledged ||
      connected != transfer->m_bConnected) {
    transfer->m_nMoved = dlnow + ulnow;
    transfer->m_nUnacknowledged = unacknowledged;
    transfer->m_bConnected = connected;
    transfer->m_lastMove = now;
  } else if (now - transfer->m_lastMove >= transfer->m_idleTimeout) {
    transfer->m_bIdle = true;
    return 1; // aborts the transfer
  }
  return 0;
}

// The connection error numbers the user's texts are keyed by.
std::uint32_t ConnectionError(CURLcode code) {
  switch (code) {
  case CURLE_OPERATION_TIMEDOUT:
    return 12002;
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
    return 12007;
  case CURLE_COULDNT_CONNECT:
    return 12029;
  case CURLE_SEND_ERROR:
  case CURLE_GOT_NOTHING:
    return 12030;
  case CURLE_RECV_ERROR:
    return 12031;
  default:
    return 12175; // a secure channel or any other failure: the texts' "unknown error"
  }
}

} // namespace

bool CHttpPoster::IsLoopbackHost(const std::string& name) {
  std::string host = name;
  for (char& c : host)
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  if (host == "localhost" || host == "::1" || host == "[::1]")
    return true;
  // A numeric address in 127.0.0.0/8; a name that merely starts with "127." is not one.
  in_addr address{};
  return ::inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

std::string CHttpPoster::CollectPieces(const std::string& body) {
  std::string response;
  std::size_t at = 0;
  while (at < body.size()) {
    std::size_t end = body.find('\n', at);
    end = end == std::string::npos ? body.size() : end + 1;
    end = std::min(end, at + 4095);
    response.append(body, at, end - at);
    if (!response.empty() && response.back() == '\n')
      response.pop_back();
    response += "\r\n";
    at = end;
  }
  return response;
}

bool CHttpPoster::SplitUrl(const std::string& url, std::string& scheme, std::string& host) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  char* schemePart = nullptr;
  char* hostPart = nullptr;
  const bool parses = parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                      curl_url_get(parsed.get(), CURLUPART_SCHEME, &schemePart, 0) == CURLUE_OK &&
                      curl_url_get(parsed.get(), CURLUPART_HOST, &hostPart, 0) == CURLUE_OK;
  scheme = schemePart != nullptr ? schemePart : "";
  host = hostPart != nullptr ? hostPart : "";
  curl_free(schemePart);
  curl_free(hostPart);
  return parses;
}

bool CHttpPoster::Post(const std::string& url, const std::string& body, std::string& response) {
  response.clear();
  GlobalInit();
  // Only http and https, and plain http only to this machine unless the user allows it.
  std::string schemeText, hostText;
  if (!SplitUrl(url, schemeText, hostText) || (schemeText != "http" && schemeText != "https"))
    return false;
  if (schemeText == "http" && !IsLoopbackHost(hostText) && CRegistrySettings().GetAllowPlainHttp() != 1)
    return false;

  // The transfer outlives the handle: closing the handle closes its sockets through it.
  CStageTeller teller(m_notify);
  CTransfer transfer(nullptr, &teller, m_idleTimeout, m_cancel, body);
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl)
    return false;
  transfer.m_pCurl = curl.get();
  teller.Reach(10);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml");
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &Send);
  curl_easy_setopt(c, CURLOPT_READDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, &SeekBody);
  curl_easy_setopt(c, CURLOPT_SEEKDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  // No limit on the whole exchange: a large movie on a slow line takes its time while it moves.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, &KeepSocket);
  curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &CloseSocket);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &transfer);
  const CURLcode result = curl_easy_perform(c);
  curl_slist_free_all(headers);
  if (result != CURLE_OK) {
    m_nResultCode = transfer.m_bCancelled                                       ? 12017
                    : transfer.m_bTooLarge || result == CURLE_FILESIZE_EXCEEDED ? 12152
                    : transfer.m_bIdle                                          ? 12002
                                                                                : ConnectionError(result);
    return false;
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  m_nResultCode = static_cast<std::uint32_t>(status);
  teller.Reach(41);
  response = CollectPieces(transfer.m_strBody);
  teller.Reach(100);
  return true;
}
