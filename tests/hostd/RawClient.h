#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

// A plain TCP connection to the service on 127.0.0.1, driven byte by byte.
class CRawClient {
public:
  explicit CRawClient(int port) {
    m_nFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_nFd >= 0 && ::connect(m_nFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(m_nFd);
      m_nFd = -1;
    }
  }
  ~CRawClient() {
    if (m_nFd >= 0)
      ::close(m_nFd);
  }
  CRawClient(const CRawClient&) = delete;
  CRawClient& operator=(const CRawClient&) = delete;

  bool Connected() const { return m_nFd >= 0; }
  int Fd() const { return m_nFd; }
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(m_nFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0)
        return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }
  // What arrives until the service closes the connection (closed true), or nothing more came for
  // guardSeconds (a hang guard far beyond any wait the service should make).
  std::string ReadUntilClosed(bool& closed, int guardSeconds = 30) {
    std::string text;
    closed = false;
    char buffer[4096];
    for (;;) {
      pollfd wait{m_nFd, POLLIN, 0};
      if (::poll(&wait, 1, guardSeconds * 1000) <= 0)
        return text;
      const ssize_t got = ::recv(m_nFd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        closed = got == 0 || errno == ECONNRESET;
        return text;
      }
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }

private:
  int m_nFd = -1;
};
