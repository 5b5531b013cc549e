/*
 * Sends one finished mail through an SMTP relay with a single libcurl transfer. SendBySmtp checks
 * the envelope and relay addresses before it makes a handle, then runs the transfer on the calling
 * thread; meanwhile libcurl pulls the message through Feed and pushes the server's replies through
 * CollectReply. Both callbacks keep their state on SendBySmtp's stack, so calls share only the
 * one-time libcurl initialisation. On failure, curl's message and the most telling reply are
 * joined into one text, and Redact runs over it last.
 */
#include "SmtpSender.h"

#include "MailMessage.h"
#include "publish/HttpPoster.h"

#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// curl_easy_setopt is variadic and reads these options as long, so the constants must keep that
// type.
constexpr long kConnectTimeoutMs = 30'000;
constexpr long kTotalTimeoutMs = 120'000;
// A server reply is kept to this many characters in an error text.
constexpr std::size_t kMaxReply = 300;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Holds a reference, not a copy, so the message text must outlive the transfer.
struct CUpload {
  const std::string& m_strText;
  std::size_t m_nSent = 0;
};

// Copies as much as both the buffer and the unsent rest allow. With 40000 bytes of text and a
// 16384-byte buffer the calls return 16384, 16384 and 7232; a call after that returns 0, which
// libcurl takes as the end of the data.
std::size_t Feed(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<CUpload*>(user);
  const std::size_t length = std::min(size * count, upload->m_strText.size() - upload->m_nSent);
  std::memcpy(buffer, upload->m_strText.data() + upload->m_nSent, length);
  upload->m_nSent += length;
  return length;
}

// The server's replies as they arrive (libcurl hands each reply line to the header function): the
// last complete reply and the last one that refused something (4xx or 5xx), the lines of a
// multi-line reply joined by spaces.
struct CReplies {
  std::string m_strCurrent;
  bool m_bContinued = false;
  std::string m_strLast;
  std::string m_strLastRefusal;
};

std::size_t CollectReply(char* data, std::size_t size, std::size_t count, void* user) {
  auto* replies = static_cast<CReplies*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
    line.pop_back();
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = ' ';
  if (replies->m_bContinued)
    replies->m_strCurrent += ' ' + line;
  else
    replies->m_strCurrent = line;
  // A dash after the three-digit code announces more lines: "250-SIZE" is held back, and "250
  // HELP" then completes the reply as "250-SIZE 250 HELP".
  replies->m_bContinued = line.size() >= 4 && line[3] == '-';
  if (!replies->m_bContinued) {
    if (replies->m_strCurrent.size() > kMaxReply)
      replies->m_strCurrent.resize(kMaxReply);
    replies->m_strLast = replies->m_strCurrent;
    if (line[0] == '4' || line[0] == '5')
      replies->m_strLastRefusal = replies->m_strCurrent;
  }
  // Returning any other count would make libcurl abort the transfer.
  return size * count;
}

// Every occurrence of secret in text replaced, so that an echoing server or a library message can
// never carry it into a log.
void Redact(std::string& text, const std::string& secret) {
  // An empty string is found at every position, so the loop below would never end.
  if (secret.empty())
    return;
  // The search resumes behind the three asterisks, so a secret of "*" does not match its own
  // replacement again.
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
    text.replace(at, secret.size(), "***");
}

} // namespace

bool SendBySmtp(const CSmtpRelay& relay, const std::string& from, const std::string& to,
                const std::string& text, std::string& error) {
  error.clear();
  if (!IsMailAddress(from) || !IsMailAddress(to)) {
    error = "The envelope sender or recipient is not a plain mail address.";
    return false;
  }
  GlobalInit();
  std::string schemeText, hostText;
  if (!CHttpPoster::SplitUrl(relay.m_strUrl, schemeText, hostText) ||
      (schemeText != "smtp" && schemeText != "smtps")) {
    error = "The mail relay address is not an smtp:// or smtps:// address.";
    return false;
  }
  const bool authenticate = !relay.m_strUser.empty();
  const bool requireTls = authenticate && !CHttpPoster::IsLoopbackHost(hostText);

  // Declared before the handle: libcurl may still report replies while the handle closes.
  CUpload upload{text};
  CReplies replies;
  // Zeroed so that an empty buffer after a failure means curl left no detail, and the generic text
  // for the code is used.
  char curlError[CURL_ERROR_SIZE] = {};
  const std::string envelopeFrom = "<" + from + ">";
  // libcurl keeps only the pointer to this list, so it has to live until the transfer is over.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
      curl_slist_append(nullptr, ("<" + to + ">").c_str()), &curl_slist_free_all);
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl || !recipients) {
    error = "The mail could not be prepared for sending.";
    return false;
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, relay.m_strUrl.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, envelopeFrom.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &Feed);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
  if (authenticate) {
    curl_easy_setopt(c, CURLOPT_USERNAME, relay.m_strUser.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, relay.m_strPassword.c_str());
  }
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
  // Keeps libcurl from using signals for time-outs, which would be unsound in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &CollectReply);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &replies);
  const CURLcode result = curl_easy_perform(c);
  if (result == CURLE_OK)
    return true;

  error = "Sending the mail failed: ";
  error += curlError[0] != '\0' ? curlError : curl_easy_strerror(result);
  if (result == CURLE_USE_SSL_FAILED && requireTls)
    error += " The relay offers no TLS, and the password is only sent over TLS.";
  // A refusal wins over a later reply: after "550 no such user" the server may still answer the
  // closing QUIT with "221 bye", which explains nothing.
  const std::string& reply = replies.m_strLastRefusal.empty() ? replies.m_strLast : replies.m_strLastRefusal;
  if (!reply.empty())
    error += " (the server's last reply: " + reply + ")";
  Redact(error, relay.m_strPassword);
  return false;
}
