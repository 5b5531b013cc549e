/*
 * Runs the HTTP service: binds the listening socket, accepts connections and winds them down on a
 * stop. Bind must succeed before Serve, which blocks while the network threads run the io_context.
 * Accepting, its retry timer and the stop run on the acceptor's strand, so the state they share
 * needs no lock. Stop only posts to that strand; once the stop leaves the io_context without work,
 * Serve joins the workers and stops the mail.
 */
#include "HostServer.h"

#include "ConnectionRegistry.h"
#include "HostConfig.h"
#include "HostRoutes.h"
#include "HostStore.h"
#include "HttpConnection.h"
#include "MailDelivery.h"
#include "RequestBudget.h"
#include "RequestHandler.h"
#include "publish/OfflinePlayer.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

namespace {

namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// Includes the thread that calls Serve, so one more is started.
constexpr int kNetworkThreads = 2;
// After a stop, how long requests still sending or receiving a body may go on.
constexpr auto kStopGrace = std::chrono::seconds(3);

} // namespace

// The order of members matters: they are built from top to bottom and destroyed in reverse. The
// handler wakes mail, and context is given the handler, routes, budget, registry and workers, so
// these come first. Handlers still queued in io are released with it, while the registry and
// context exist.
struct CHostServer::CImpl {
  // Config and store are held by reference and must outlive the server.
  const CHostConfig& config;
  CHostStore& store;
  CConnectionRegistry registry;
  CRequestBudget budget;
  CMailDelivery mail;
  CRequestHandler handler;
  CHostRoutes routes;
  net::thread_pool workers;
  CServerContext context;
  net::io_context io;
  std::optional<ssl::context> tls;
  tcp::acceptor acceptor;
  net::steady_timer retry;    // accepting again after the system ran out of descriptors
  net::steady_timer stopWait; // the grace after a stop
  int port = 0;
  // Connections turned away since the last line about them (a flood must not flood the log).
  int refused = 0;
  std::chrono::steady_clock::time_point lastRefusalLog;

  // The budget is raised to MaxRequestBytes for the movie limit if configured lower, so that one
  // request of the largest size fits. Both timers take the acceptor's executor, which puts their
  // handlers on its strand.
  CImpl(const CHostConfig& c, CHostStore& s)
      : config(c), store(s), registry(c.m_nMaxConnections, c.m_nMaxConnectionsPerAddress),
        budget(static_cast<std::size_t>(std::max<std::int64_t>(
            c.m_nRequestMemoryBytes,
            static_cast<std::int64_t>(MaxRequestBytes(static_cast<std::size_t>(c.m_nMaxMovieBytes)))))),
        mail(s, c), handler(s, c, [this] { mail.Wake(); }), routes(s, FindPlayerScripts()),
        workers(static_cast<std::size_t>(c.m_nThreads)), context{c,      handler,  routes,
                                                                 budget, registry, workers},
        acceptor(net::make_strand(io)), retry(acceptor.get_executor()), stopWait(acceptor.get_executor()) {}

  void Accept();
  void OnAccept(const boost::system::error_code& ec, tcp::socket socket);
  void Refused(const std::string& address);
  void BeginStop();
};

// One accept is pending at a time, and OnAccept starts the next. Each socket gets a strand of its
// own, so its handlers do not overlap although several threads run the io_context.
void CHostServer::CImpl::Accept() {
  acceptor.async_accept(
      net::make_strand(io),
      [this](const boost::system::error_code& ec, tcp::socket socket) { OnAccept(ec, std::move(socket)); });
}

void CHostServer::CImpl::OnAccept(const boost::system::error_code& ec, tcp::socket socket) {
  // Closing the acceptor completes the pending accept with an error, and the accept loop ends
  // here.
  if (!acceptor.is_open() || context.m_bStopping)
    return;
  if (ec) {
    // Out of descriptors, most likely: try again in a moment rather than spin.
    retry.expires_after(std::chrono::milliseconds(100));
    // A cancelled wait arrives with an error set and must not start accepting again.
    retry.async_wait([this](const boost::system::error_code& waited) {
      if (!waited)
        Accept();
    });
    return;
  }
  boost::system::error_code peerError;
  // The client may be gone already, leaving no address to count it under. The socket then closes
  // as it goes out of scope.
  const std::string address = socket.remote_endpoint(peerError).address().to_string();
  if (peerError) {
    Accept();
    return;
  }
  if (!registry.Admit(address)) {
    Refused(address);
    if (!tls) {
      // A plain client is told why; a TLS one just sees the connection end.
      static constexpr char kBusy[] =
          "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n"
          "Retry-After: 10\r\n\r\n";
      boost::system::error_code ignored;
      // Non-blocking, so that a client who does not read cannot hold up the accept strand; the
      // notice may be cut short or lost. The size less one leaves out the final NUL.
      socket.non_blocking(true, ignored);
      socket.write_some(net::buffer(kBusy, sizeof kBusy - 1), ignored);
    }
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    Accept();
    return;
  }
  boost::system::error_code ignored;
  // Turns off Nagle's algorithm, so small writes are not held back waiting for acknowledgements.
  socket.set_option(tcp::no_delay(true), ignored);
  StartHttpConnection(std::move(socket), address, context, tls ? &*tls : nullptr);
  Accept();
}

void CHostServer::CImpl::Refused(const std::string& address) {
  ++refused;
  const auto now = std::chrono::steady_clock::now();
  // Refusals within a second of the last line are just counted: after 300 of them, the next one
  // past that second logs 301.
  if (now - lastRefusalLog < std::chrono::seconds(1))
    return;
  std::clog << (address + " connection refused: too many open (" + std::to_string(refused) +
                " turned away since the last such line)\n");
  refused = 0;
  lastRefusalLog = now;
}

void CHostServer::CImpl::BeginStop() {
  // exchange returns the earlier value, so a second stop, such as the destructor's after an
  // explicit one, does nothing.
  if (context.m_bStopping.exchange(true))
    return;
  boost::system::error_code ignored;
  acceptor.close(ignored);
  retry.cancel();
  // Those still busy after the grace are stopped hard; the wait ends early once all are gone.
  registry.OnEmpty([this] { net::post(acceptor.get_executor(), [this] { stopWait.cancel(); }); });
  // The empty callback is already set, so a last connection leaving during this loop is noticed.
  // All returns a copy with the registry's lock released, so Stop may lead to Leave without
  // deadlock.
  for (const auto& connection : registry.All())
    connection->Stop(false);
  // With nobody left, a timer started now would keep Serve waiting for the whole grace.
  if (registry.Count() == 0)
    return;
  // If the last connection leaves between the count and this line, its cancel is still queued on
  // this strand and runs after the wait has begun.
  stopWait.expires_after(kStopGrace);
  stopWait.async_wait([this](const boost::system::error_code& ec) {
    if (ec)
      return;
    for (const auto& connection : registry.All())
      connection->Stop(true);
  });
}

CHostServer::CHostServer(const CHostConfig& config, CHostStore& store)
    : m_impl(std::make_unique<CImpl>(config, store)) {}

// Only posts the stop; if no thread runs the io_context any more, the posted step is dropped with
// it.
CHostServer::~CHostServer() {
  Stop();
}

bool CHostServer::Bind(std::string& error) {
  CImpl& impl = *m_impl;
  const CHostConfig& config = impl.config;
  boost::system::error_code ec;
  if (!config.m_strTlsCert.empty()) {
    impl.tls.emplace(ssl::context::tls_server);
    // Leaves TLS 1.2 and later.
    impl.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                          ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                          ssl::context::single_dh_use);
    impl.tls->use_certificate_chain_file(config.m_strTlsCert, ec);
    if (!ec)
      impl.tls->use_private_key_file(config.m_strTlsKey, ssl::context::pem, ec);
    if (ec) {
      error = "the certificate or key cannot be read";
      return false;
    }
  }
  const std::string where = config.m_strHost + ":" + std::to_string(config.m_nPort);
  tcp::endpoint endpoint;
  // A literal address needs no lookup. Otherwise the name is resolved, which sets ec afresh, and
  // the first result is used.
  const net::ip::address address = net::ip::make_address(config.m_strHost, ec);
  if (!ec) {
    endpoint = tcp::endpoint(address, static_cast<unsigned short>(config.m_nPort));
  } else {
    tcp::resolver resolver(impl.io);
    const auto found = resolver.resolve(config.m_strHost, std::to_string(config.m_nPort), ec);
    if (ec || found.empty()) {
      error = "cannot listen on " + where + " (no such address)";
      return false;
    }
    endpoint = found.begin()->endpoint();
  }
  // Each step runs only while ec is clear, so the first error reaches the check below.
  // reuse_address has to be set before bind to let a restarted service take the port while old
  // connections linger.
  impl.acceptor.open(endpoint.protocol(), ec);
  if (!ec)
    impl.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec)
    impl.acceptor.bind(endpoint, ec);
  // A deep backlog: a burst of clients waits in the queue instead of being dropped or reset.
  if (!ec)
    impl.acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + where + " (address in use or not of this machine)";
    return false;
  }
  // Asked back from the socket, because with port 0 the system chooses one.
  impl.port = impl.acceptor.local_endpoint(ec).port();
  return !ec;
}

int CHostServer::Port() const {
  return m_impl->port;
}

bool CHostServer::Serve() {
  CImpl& impl = *m_impl;
  if (!impl.acceptor.is_open())
    return false;
  if (!impl.routes.HasPlayer())
    std::clog << "the player files are not installed: viewer pages will not play\n";
  impl.mail.Start();
  // Posted before run is called, since an io_context without work returns from run at once.
  net::post(impl.acceptor.get_executor(), [&impl] { impl.Accept(); });
  std::vector<std::thread> network;
  for (int i = 1; i < kNetworkThreads; ++i)
    network.emplace_back([&impl] { impl.io.run(); });
  // Returns when no accept, timer or connection work is left, normally after a stop.
  impl.io.run();
  for (std::thread& thread : network)
    thread.join();
  // Waits for requests still in the pool. Mail is stopped after that, because a request being
  // finished may still wake it.
  impl.workers.join();
  impl.mail.Stop();
  return true;
}

// Returns before the stop is carried out; the end of Serve shows that it is complete.
void CHostServer::Stop() {
  net::post(m_impl->acceptor.get_executor(), [impl = m_impl.get()] { impl->BeginStop(); });
}
