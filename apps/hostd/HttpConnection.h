#pragma once

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <string>

namespace boost::asio::ssl {
class context;
}
struct CHostConfig;
class CConnectionRegistry;
class CHostRoutes;
class CRequestBudget;
class CRequestHandler;

// What every connection of the service shares.
struct CServerContext {
  const CHostConfig& m_config;
  CRequestHandler& m_handler;
  const CHostRoutes& m_routes;
  CRequestBudget& m_budget;
  CConnectionRegistry& m_registry;
  boost::asio::thread_pool& m_workers; // where posted documents are processed
  std::atomic<bool> m_bStopping{false};
};

// Serves one admitted client connection (over TLS when tls is given) until it closes. Reading and
// writing wait on the network without holding a thread: each request's headers must arrive
// within the header time, and bodies (in and out) must keep the minimum rate. A posted request
// document's body is read only once the memory budget has room for it (bodies larger than the
// service takes are refused with a 413 as soon as their size, or the size of what has come so
// far, shows it) and is then processed on a worker.
void StartHttpConnection(boost::asio::ip::tcp::socket socket, const std::string& address,
                         CServerContext& context, boost::asio::ssl::context* tls);
