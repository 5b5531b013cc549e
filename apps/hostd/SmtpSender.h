#pragma once

#include <string>

// The mail relay the service hands its messages to.
struct CSmtpRelay {
  std::string m_strUrl;      // "smtp://host:port" or "smtps://host:port"
  std::string m_strUser;     // empty: no authentication
  std::string m_strPassword; // never logged or put into error texts
};

// Sends one composed message (text from ComposeMessage) through the relay with libcurl: envelope
// sender `from`, one recipient `to`. Plain smtp:// upgrades with STARTTLS when the server offers it;
// when user/password are given and the relay is not a loopback host (127.0.0.0/8, ::1, localhost),
// TLS is required (CURLUSESSL_ALL) so the password never travels in the clear. Certificates are
// checked. Time-outs: 30 s to connect, 120 s in all. False with a readable reason (curl's error text
// and the server's last reply when there is one, never the password). Both envelope addresses must
// be IsMailAddress, and the relay address smtp:// or smtps://; otherwise nothing is sent.
bool SendBySmtp(const CSmtpRelay& relay, const std::string& from, const std::string& to,
                const std::string& text, std::string& error);
