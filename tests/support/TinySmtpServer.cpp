/*
 * Plays the server side of an SMTP session and keeps what the client sent. Handle greets the
 * client, then reads a line, records it, acts on its verb and replies, until the client quits or
 * the connection fails. The envelope under construction and the login state are local to the
 * session, while accepted mails, commands and settings are shared with the test under one mutex.
 * MAIL must come before RCPT and RCPT before DATA, and a finished message wakes WaitForMails.
 */
#include "TinySmtpServer.h"

#include "TestBytes.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// More than this unread from a client without a line end ends the session.
constexpr std::size_t kMaxBuffered = 64 << 20;

// Lines in and replies out on one client socket; reading gives up when the server stops.
class CConnection {
public:
  // The socket is borrowed and not closed here. The stop flag is held by reference and must
  // outlive the connection.
  CConnection(int socket, const std::atomic<bool>& stop) : m_nSocket(socket), m_stop(stop) {}

  // The next line without its CRLF (a lone LF stays part of the line); false when the client
  // left or the server stops.
  bool ReadLine(std::string& line) {
    for (;;) {
      // Looked for before reading more, since one recv can bring several lines; the rest stays
      // buffered for the next call.
      const std::size_t end = m_strBuffer.find("\r\n");
      if (end != std::string::npos) {
        line.assign(m_strBuffer, 0, end);
        m_strBuffer.erase(0, end + 2);
        return true;
      }
      if (m_strBuffer.size() > kMaxBuffered)
        return false;
      pollfd ready{m_nSocket, POLLIN, 0};
      // The 50 ms limit lets a silent client's session notice the stop flag. A timeout or an
      // interrupted poll just goes round again.
      const int count = ::poll(&ready, 1, 50);
      if (m_stop)
        return false;
      if (count <= 0)
        continue;
      char buffer[65536];
      const ssize_t n = ::recv(m_nSocket, buffer, sizeof buffer, 0);
      if (n <= 0)
        return false;
      m_strBuffer.append(buffer, static_cast<std::size_t>(n));
    }
  }

  bool Send(const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
      // Loops over partial sends; MSG_NOSIGNAL makes a closed connection return an error rather
      // than raise SIGPIPE.
      const ssize_t n = ::send(m_nSocket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool Reply(int code, const std::string& text) { return Send(std::to_string(code) + " " + text + "\r\n"); }

private:
  int m_nSocket;
  const std::atomic<bool>& m_stop;
  std::string m_strBuffer;
};

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  return text;
}

// The address of "FROM:<address> ..." or "TO:<address>" after the given keyword; false when the
// argument does not have that form.
bool ParsePath(const std::string& argument, std::string_view keyword, std::string& address) {
  // The keyword must be given in upper case, since only the argument is converted.
  if (Upper(argument.substr(0, keyword.size())) != keyword)
    return false;
  const std::size_t open = argument.find('<', keyword.size());
  const std::size_t close = argument.find('>', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos)
    return false;
  // For "FROM:<ann> SIZE=10" the brackets are at 5 and 9, which gives the 3 characters "ann". "<>"
  // is accepted and gives an empty address.
  address = argument.substr(open + 1, close - open - 1);
  return true;
}

} // namespace

CTinySmtpServer::CTinySmtpServer() = default;

CTinySmtpServer::~CTinySmtpServer() = default;

std::string CTinySmtpServer::Url() const {
  return "smtp://127.0.0.1:" + std::to_string(Port());
}

// Takes effect from the next command read, also in a session already under way, because Handle
// copies the settings for each command.
void CTinySmtpServer::RejectRecipients(int code, std::string text) {
  const std::lock_guard lock(m_mutex);
  m_nRejectCode = code;
  m_strRejectText = std::move(text);
}

void CTinySmtpServer::RequireAuth(std::string user, std::string password) {
  const std::lock_guard lock(m_mutex);
  m_bAuth = true;
  m_strUser = std::move(user);
  m_strPassword = std::move(password);
}

// Returns a copy, so the test can look through it while the session thread adds more.
std::vector<CTinySmtpServer::CMail> CTinySmtpServer::Mails() const {
  const std::lock_guard lock(m_mutex);
  return m_vecMails;
}

bool CTinySmtpServer::WaitForMails(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_mutex);
  // The condition is tested before waiting and after each wake-up, so mails that arrived earlier
  // count and a false wake-up does no harm.
  return m_changed.wait_for(lock, limit, [&] { return m_vecMails.size() >= count; });
}

std::vector<std::string> CTinySmtpServer::Commands() const {
  const std::lock_guard lock(m_mutex);
  return m_vecCommands;
}

void CTinySmtpServer::Handle(int client) {
  CConnection connection(client, m_listener.Stopping());
  if (!connection.Reply(220, "127.0.0.1 ESMTP ready"))
    return;
  // Called before the reply is sent, so a client that has its reply can rely on the line being in
  // Commands.
  const auto record = [this](const std::string& line) {
    const std::lock_guard lock(m_mutex);
    m_vecCommands.push_back(line);
  };
  CMail mail;
  bool haveFrom = false;
  bool loggedIn = false;
  std::string line;
  while (connection.ReadLine(line)) {
    record(line);
    const std::size_t space = line.find(' ');
    // Without a space, space is npos and the whole line is the verb.
    const std::string verb = Upper(line.substr(0, space));
    const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
    bool auth = false;
    int rejectCode = 0;
    std::string rejectText, user, password;
    {
      // Copied under the lock so that no reply is sent while holding it.
      const std::lock_guard lock(m_mutex);
      auth = m_bAuth;
      rejectCode = m_nRejectCode;
      rejectText = m_strRejectText;
      user = m_strUser;
      password = m_strPassword;
    }
    bool sent = true;
    if (verb == "EHLO") {
      // A greeting drops any half-built envelope but leaves loggedIn as it is.
      mail = {};
      haveFrom = false;
      // A hyphen after the code marks a line with more to follow; the space in "250 HELP" ends the
      // reply.
      sent = connection.Send("250-127.0.0.1 greets " + argument + "\r\n250-8BITMIME\r\n" +
                             (auth ? "250-AUTH PLAIN\r\n" : "") + "250 HELP\r\n");
    } else if (verb == "HELO") {
      mail = {};
      haveFrom = false;
      sent = connection.Reply(250, "127.0.0.1");
    } else if (verb == "AUTH") {
      const std::size_t blank = argument.find(' ');
      std::string response = blank == std::string::npos ? "" : argument.substr(blank + 1);
      if (!auth)
        sent = connection.Reply(502, "5.5.1 AUTH not offered");
      else if (Upper(argument.substr(0, blank)) != "PLAIN")
        sent = connection.Reply(504, "5.5.4 Mechanism not supported");
      else {
        // The client may send its response with the command or wait for this empty challenge and
        // send it on the next line, which is recorded too.
        if (response.empty()) {
          if (!connection.Send("334 \r\n") || !connection.ReadLine(response))
            return;
          record(response);
        }
        // authorization identity NUL user NUL password
        const std::string credentials = DecodeBase64(response);
        // For NUL "ann" NUL "pw" the separators are at 0 and 4, so the user is characters 1 to 3
        // and the password starts at 5. The identity before the first NUL is ignored. With fewer
        // than two NULs the login fails.
        const std::size_t first = credentials.find('\0');
        const std::size_t second = first == std::string::npos ? first : credentials.find('\0', first + 1);
        loggedIn = second != std::string::npos && credentials.substr(first + 1, second - first - 1) == user &&
                   credentials.substr(second + 1) == password;
        // A lone "*" cancels the exchange. It decodes to nothing, so loggedIn is already false
        // here.
        if (response == "*")
          sent = connection.Reply(501, "5.7.0 Authentication cancelled");
        else
          sent = loggedIn ? connection.Reply(235, "2.7.0 Authentication successful")
                          : connection.Reply(535, "5.7.8 Authentication credentials invalid");
      }
    } else if (verb == "MAIL") {
      std::string address;
      if (auth && !loggedIn)
        sent = connection.Reply(530, "5.7.0 Authentication required");
      else if (!ParsePath(argument, "FROM:", address))
        sent = connection.Reply(501, "5.5.4 Syntax: MAIL FROM:<address>");
      else {
        // Starts a new envelope, so a repeated MAIL drops the recipients gathered before.
        mail = {address, {}, {}};
        haveFrom = true;
        sent = connection.Reply(250, "2.1.0 Ok");
      }
    } else if (verb == "RCPT") {
      std::string address;
      if (!haveFrom)
        sent = connection.Reply(503, "5.5.1 Need MAIL first");
      else if (!ParsePath(argument, "TO:", address))
        sent = connection.Reply(501, "5.5.4 Syntax: RCPT TO:<address>");
      else if (rejectCode != 0)
        sent = connection.Reply(rejectCode, rejectText);
      else {
        mail.m_vecTo.push_back(address);
        sent = connection.Reply(250, "2.1.5 Ok");
      }
    } else if (verb == "DATA") {
      // Recipients are only added after MAIL, so this test covers a missing MAIL as well.
      if (mail.m_vecTo.empty()) {
        sent = connection.Reply(503, "5.5.1 Need RCPT first");
      } else {
        if (!connection.Reply(354, "End data with <CR><LF>.<CR><LF>"))
          return;
        std::string data;
        for (;;) {
          // A client that leaves before the final dot ends the session, and the partial message is
          // not kept.
          if (!connection.ReadLine(data))
            return;
          if (data == ".")
            break;
          // The client doubles a leading dot so that no text line looks like the end mark; one dot
          // is removed here, turning "..a" into ".a".
          mail.m_strData.append(data, data.starts_with('.') ? 1 : 0);
          mail.m_strData += "\r\n";
        }
        {
          const std::lock_guard lock(m_mutex);
          // Stored before the 250 reply, so a client that has seen it can find the mail in Mails.
          m_vecMails.push_back(std::move(mail));
        }
        m_changed.notify_all();
        // Assigned afresh because the move leaves mail with unspecified contents; the next message
        // needs its own MAIL and RCPT.
        mail = {};
        haveFrom = false;
        sent = connection.Reply(250, "2.0.0 Ok: queued");
      }
    } else if (verb == "RSET") {
      mail = {};
      haveFrom = false;
      sent = connection.Reply(250, "2.0.0 Ok");
    } else if (verb == "NOOP") {
      sent = connection.Reply(250, "2.0.0 Ok");
    } else if (verb == "QUIT") {
      connection.Reply(221, "2.0.0 Bye");
      return;
    } else {
      sent = connection.Reply(502, "5.5.2 Command not recognized");
    }
    if (!sent)
      return;
  }
}
