#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A client connection as the server sees it when stopping.
class IConnection {
public:
  virtual ~IConnection() = default;
  // Winds the connection down (from any thread): what waits for a request is closed at once,
  // a request in hand is finished first, unless hard, when only its processing is awaited.
  virtual void Stop(bool hard) = 0;
};

// The open connections: how many in all and from each client address (a new one beyond either
// limit is turned away), and each of them, for the stop. Safe to use from any thread.
class CConnectionRegistry {
public:
  CConnectionRegistry(int maxConnections, int maxPerAddress);

  // Counts a new connection from address; false (and not counted) when it would pass a limit.
  bool Admit(const std::string& address);
  // An admitted connection, now running; Leave uncounts it (once, from its destructor).
  void Enter(const IConnection* key, std::weak_ptr<IConnection> connection);
  void Leave(const IConnection* key, const std::string& address);

  std::vector<std::shared_ptr<IConnection>> All();
  std::size_t Count();
  // Called (from the thread whose Leave made it so) when the last connection has left.
  void OnEmpty(std::function<void()> emptied);

private:
  const int m_nMax, m_nMaxPerAddress;
  std::mutex m_mutex;
  int m_nOpen = 0;
  std::map<std::string, int> m_perAddress;
  std::map<const IConnection*, std::weak_ptr<IConnection>> m_connections;
  std::function<void()> m_emptied;
};
