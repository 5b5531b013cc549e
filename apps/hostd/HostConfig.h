#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the service runs: the options of "slidewright-hostd serve".
struct CHostConfig {
  std::string m_strDataFolder;
  std::string m_strHost = "127.0.0.1";
  int m_nPort = 8080; // 0: any free port (the one taken is printed)
  std::string m_strTlsCert, m_strTlsKey;
  // The address viewers reach the service under, for the links it hands out; by default the
  // listening address.
  std::string m_strPublicUrl;
  std::int64_t m_nMaxMovieBytes = 32 * 1024 * 1024;
  int m_nThreads = 8; // requests processed at once (the network is served apart from these)
  // What one client may hold: a request's headers must arrive within m_nHeaderSeconds of its
  // start (a connection's TLS handshake and the pause between requests count too); a body, in
  // or out, must move at m_nMinRateBytes a second on average after that much grace.
  int m_nHeaderSeconds = 10;
  std::int64_t m_nMinRateBytes = 16 * 1024;
  int m_nMaxConnectionsPerAddress = 64;
  int m_nMaxConnections = 512;
  // Request bodies held in memory at once; larger requests wait for their turn.
  std::int64_t m_nRequestMemoryBytes = 96 * 1024 * 1024;
  // Wrong passwords an account may give before it is locked for m_nLoginLockSeconds, twice as
  // long with each further one (an address may give four times as many).
  int m_nLoginFailures = 5;
  int m_nLoginLockSeconds = 30;
  int m_nMaxRecipients = 20;
  // Mail: the relay ("smtp://host:port", "smtps://..."; none: messages are written as .eml
  // files into the data folder's mail folder), its account (its password comes from the
  // environment variable SLIDEWRIGHT_SMTP_PASSWORD) and the sender address.
  std::string m_strSmtpUrl, m_strSmtpUser, m_strSmtpPassword;
  std::string m_strMailFrom = "albums@localhost.localdomain";

  // The base of the links handed out, without a trailing slash.
  std::string BaseUrl() const;
};

// Reads the serve options (args are those after "serve"). False with a message on bad usage.
bool ParseHostConfig(const std::vector<std::string>& args, CHostConfig& config, std::string& error);

// The path of the request endpoint every client document is posted to.
inline constexpr const char* kRequestPath = "/KorvelFlash/ProcessRequest.asp";
