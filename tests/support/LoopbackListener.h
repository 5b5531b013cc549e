#pragma once

#include <atomic>
#include <functional>
#include <thread>

// The listening side of the tests' loopback servers: a socket on 127.0.0.1 at a port of its
// own, and a thread that hands each connection in turn to handle and closes it afterwards,
// until the listener is destroyed. Declare it as the owner's last member, so its thread stops
// before anything handle uses goes.
class CLoopbackListener {
public:
  explicit CLoopbackListener(std::function<void(int client)> handle);
  ~CLoopbackListener();
  CLoopbackListener(const CLoopbackListener&) = delete;
  CLoopbackListener& operator=(const CLoopbackListener&) = delete;

  int Port() const { return m_nPort; }
  // Set once the listener is going away: a handler waiting on a client gives up.
  const std::atomic<bool>& Stopping() const { return m_bStop; }

private:
  void Serve();

  std::function<void(int)> m_handle;
  int m_nListen = -1;
  int m_nPort = 0;
  std::atomic<bool> m_bStop{false};
  std::thread m_thread;
};
