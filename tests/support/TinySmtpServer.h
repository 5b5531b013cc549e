#pragma once

#include "LoopbackListener.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// A loopback SMTP server for tests: one client at a time on its own thread, enough of the protocol
// for a mail client (EHLO/HELO, optional AUTH PLAIN, MAIL, RCPT, DATA, RSET, NOOP, QUIT; no
// STARTTLS). It keeps every message it accepted, with its data un-stuffed, and every command line.
class CTinySmtpServer {
public:
  CTinySmtpServer();
  ~CTinySmtpServer();
  CTinySmtpServer(const CTinySmtpServer&) = delete;
  CTinySmtpServer& operator=(const CTinySmtpServer&) = delete;

  int Port() const { return m_listener.Port(); }
  std::string Url() const; // "smtp://127.0.0.1:port"

  // Every RCPT TO is answered with this code and text (code 0: accepted again).
  void RejectRecipients(int code, std::string text = "5.1.1 Mailbox unavailable");
  // EHLO offers AUTH PLAIN, MAIL needs a successful login, and only these credentials succeed.
  void RequireAuth(std::string user, std::string password);

  struct CMail {
    std::string m_strFrom;            // the MAIL FROM address, without angle brackets
    std::vector<std::string> m_vecTo; // the accepted RCPT TO addresses
    std::string m_strData;            // the message with dots un-stuffed, up to and with its last CRLF
  };
  std::vector<CMail> Mails() const;
  // Waits until count messages were accepted, up to limit; whether they were.
  bool WaitForMails(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
  // The command lines received so far (not the message data), without their CRLF.
  std::vector<std::string> Commands() const;

private:
  void Handle(int client);

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  int m_nRejectCode = 0;
  std::string m_strRejectText;
  bool m_bAuth = false;
  std::string m_strUser, m_strPassword;
  std::vector<CMail> m_vecMails;
  std::vector<std::string> m_vecCommands;
  CLoopbackListener m_listener{[this](int client) { Handle(client); }};
};
