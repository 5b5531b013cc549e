/*
 * Reads one HTTP request from a connection, stores it and sends back the configured answer. Handle
 * runs for the listener while the test calls Answer and LastRequest, so the mutex guards the
 * answer and the stored request. A request is stored only once it has arrived in full.
 */
#include "TinyHttpServer.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CTinyHttpServer::CTinyHttpServer() = default;

CTinyHttpServer::~CTinyHttpServer() = default;

std::string CTinyHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

void CTinyHttpServer::Answer(int status, std::string body, std::string contentType) {
  const std::lock_guard lock(m_mutex);
  m_nStatus = status;
  m_strBody = std::move(body);
  m_strType = std::move(contentType);
}

CTinyHttpServer::CRequest CTinyHttpServer::LastRequest() const {
  const std::lock_guard lock(m_mutex);
  return m_last;
}

void CTinyHttpServer::Handle(int client) {
  std::string data;
  char buffer[65536];
  std::size_t headEnd = std::string::npos, wanted = 0;
  for (;;) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0)
      return;
    data.append(buffer, static_cast<std::size_t>(n));
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      // The name is matched in exactly this spelling, and a match beyond the head is ignored. The
      // 15 skips the name and its colon; without the header the body counts as empty.
      const std::size_t at = data.find("Content-Length:");
      wanted =
          at != std::string::npos && at < headEnd ? std::strtoul(data.c_str() + at + 15, nullptr, 10) : 0;
    }
    // The 4 is the blank line's CRLF CRLF: a 100 byte head with a 20 byte body is complete at 124
    // bytes.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted)
      break;
  }
  std::string answer;
  {
    // The answer is put together under the lock but sent after it, so a slow client cannot hold up
    // the test's calls.
    const std::lock_guard lock(m_mutex);
    m_last = {data.substr(0, headEnd), data.substr(headEnd + 4, wanted)};
    answer = "HTTP/1.1 " + std::to_string(m_nStatus) + " X\r\nContent-Type: " + m_strType +
             "\r\nContent-Length: " + std::to_string(m_strBody.size()) + "\r\nConnection: close\r\n\r\n" +
             m_strBody;
  }
  // Checked after storing, so LastRequest also shows requests that got no answer.
  if (m_bClose)
    return;
  for (std::size_t sent = 0; sent < answer.size();) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished client
    // into an error return instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return;
    sent += static_cast<std::size_t>(n);
  }
}
