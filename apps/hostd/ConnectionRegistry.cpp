/*
 * Counts open connections in total and per address under one mutex, and keeps weak references so
 * that a stop can reach those still alive. Each successful admission must be matched by one leave,
 * which lowers both counts and drops the reference.
 */
#include "ConnectionRegistry.h"

CConnectionRegistry::CConnectionRegistry(int maxConnections, int maxPerAddress)
    : m_nMax(maxConnections), m_nMaxPerAddress(maxPerAddress) {}

bool CConnectionRegistry::Admit(const std::string& address) {
  std::lock_guard lock(m_mutex);
  // operator[] adds a zero entry for a new address; a refusal erases it again, so refused
  // addresses do not pile up.
  int& fromAddress = m_perAddress[address];
  if (m_nOpen >= m_nMax || fromAddress >= m_nMaxPerAddress) {
    if (fromAddress == 0)
      m_perAddress.erase(address);
    return false;
  }
  ++fromAddress;
  ++m_nOpen;
  return true;
}

void CConnectionRegistry::Enter(const IConnection* key, std::weak_ptr<IConnection> connection) {
  std::lock_guard lock(m_mutex);
  m_connections[key] = std::move(connection);
}

void CConnectionRegistry::Leave(const IConnection* key, const std::string& address) {
  // Copied under the lock but called after its release, so the callback may use the registry
  // without deadlock.
  std::function<void()> emptied;
  {
    std::lock_guard lock(m_mutex);
    m_connections.erase(key);
    const auto it = m_perAddress.find(address);
    if (it != m_perAddress.end() && --it->second <= 0)
      m_perAddress.erase(it);
    if (--m_nOpen == 0)
      emptied = m_emptied;
  }
  if (emptied)
    emptied();
}

std::vector<std::shared_ptr<IConnection>> CConnectionRegistry::All() {
  std::vector<std::shared_ptr<IConnection>> all;
  std::lock_guard lock(m_mutex);
  for (const auto& [key, connection] : m_connections)
    if (std::shared_ptr<IConnection> open = connection.lock())
      all.push_back(std::move(open));
  return all;
}

std::size_t CConnectionRegistry::Count() {
  std::lock_guard lock(m_mutex);
  return static_cast<std::size_t>(m_nOpen);
}

void CConnectionRegistry::OnEmpty(std::function<void()> emptied) {
  std::lock_guard lock(m_mutex);
  m_emptied = std::move(emptied);
}
