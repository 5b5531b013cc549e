/*
 * Serves loopback connections one at a time on a background thread. The constructor has the socket
 * listening and the port known before the thread starts, and the destructor stops the thread
 * before it closes the socket.
 */
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CLoopbackListener::CLoopbackListener(std::function<void(int client)> handle) : m_handle(std::move(handle)) {
  m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0 from the zeroed address, so the system picks a free one, which getsockname
  // then reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_nListen < 0 || ::bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_nListen, 16) != 0 ||
      ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    std::abort();
  m_nPort = ntohs(address.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

CLoopbackListener::~CLoopbackListener() {
  m_bStop = true;
  // Serve still polls the socket until it ends, so the join has to come before the close.
  m_thread.join();
  ::close(m_nListen);
}

void CLoopbackListener::Serve() {
  while (!m_bStop) {
    pollfd ready{m_nListen, POLLIN, 0};
    // The 50 ms timeout bounds how long an idle thread takes to notice m_bStop.
    if (::poll(&ready, 1, 50) <= 0)
      continue;
    const int client = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) {
      m_handle(client);
      ::close(client);
    }
  }
}
