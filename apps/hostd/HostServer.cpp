#include "HostServer.h"

#include "HostConfig.h"
#include "HostStore.h"
#include "MailDelivery.h"
#include "RequestHandler.h"
#include "TourIds.h"
#include "ViewerPage.h"

#include "model/FileBytes.h"
#include "publish/OfflinePlayer.h"

#include <httplib.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <vector>

struct CHostServer::CImpl {
  const CHostConfig& config;
  CHostStore& store;
  std::unique_ptr<httplib::Server> server;
  CMailDelivery mail;
  CRequestHandler handler;
  int port = 0;

  CImpl(const CHostConfig& c, CHostStore& s)
      : config(c), store(s), mail(s, c), handler(s, c, [this] { mail.Wake(); }) {}

  void Routes();
};

void CHostServer::CImpl::Routes() {
  httplib::Server& svr = *server;
  svr.new_task_queue = [threads = config.m_nThreads] { return new httplib::ThreadPool(threads); };
  svr.set_payload_max_length(MaxRequestBytes(static_cast<std::size_t>(config.m_nMaxMovieBytes)));
  // A minute for each read or write to make progress: slow lines get through, a connection that
  // stops sending does not hold a thread for long.
  svr.set_read_timeout(std::chrono::seconds(60));
  svr.set_write_timeout(std::chrono::seconds(60));
  svr.set_default_headers({{"X-Content-Type-Options", "nosniff"}});

  svr.Post(kRequestPath, [this](const httplib::Request& request, httplib::Response& response) {
    const CServiceAnswer answer = handler.Handle(request.body);
    response.status = answer.m_nHttpStatus;
    response.set_content(answer.m_strBody, "text/xml; charset=utf-8");
    response.set_header("Cache-Control", "no-store");
    std::clog << request.remote_addr << " " << answer.m_strLog << "\n";
  });
  svr.Get(kRequestPath, [](const httplib::Request&, httplib::Response& response) {
    response.status = 405;
    response.set_header("Allow", "POST");
    response.set_content("Requests are posted.\n", "text/plain");
  });

  svr.Get("/tours/([0-9a-f]{32})/?(movie\\.swf)?", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string viewerId = request.matches[1];
    CTourRecord tour;
    if (!store.FindTourByViewerId(viewerId, tour)) {
      response.status = 404;
      response.set_content("No such presentation.\n", "text/plain");
      return;
    }
    if (request.matches[2].matched) {
      auto movie = std::make_shared<std::vector<std::uint8_t>>();
      if (!ReadFileBytes(store.MoviePath(viewerId), *movie)) {
        response.status = 500;
        return;
      }
      response.set_content_provider(movie->size(), "application/x-shockwave-flash",
                                    [movie](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(reinterpret_cast<const char*>(movie->data() + offset), length);
                                    });
    } else if (request.path.back() != '/') {
      response.set_redirect(request.path + "/");
    } else {
      response.set_content(BuildViewerPage(tour.m_strTitle, tour.m_nWidth, tour.m_nHeight), "text/html; charset=utf-8");
    }
  });

  const std::string player = FindPlayerScripts();
  if (player.empty() || !svr.set_mount_point("/ruffle", player))
    std::clog << "the player files are not installed: viewer pages will not play\n";
  svr.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
  svr.set_file_extension_and_mimetype_mapping("js", "text/javascript");

  svr.set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
    // A request body beyond the limit is refused before it is read: tell the client in its
    // own terms.
    if (response.status == 413 && request.path == kRequestPath) {
      const CServiceAnswer answer = handler.TooLarge();
      response.set_content(answer.m_strBody, "text/xml; charset=utf-8");
    }
  });
  svr.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    if (request.path != kRequestPath)
      std::clog << request.remote_addr << " " << request.method << " " << request.path << " " << response.status
                << "\n";
  });
}

CHostServer::CHostServer(const CHostConfig& config, CHostStore& store) : m_impl(std::make_unique<CImpl>(config, store)) {
  if (config.m_strTlsCert.empty())
    m_impl->server = std::make_unique<httplib::Server>();
  else
    m_impl->server = std::make_unique<httplib::SSLServer>(config.m_strTlsCert.c_str(), config.m_strTlsKey.c_str());
  m_impl->Routes();
}

CHostServer::~CHostServer() {
  Stop();
}

bool CHostServer::Bind(std::string& error) {
  if (!m_impl->server->is_valid()) {
    error = "the certificate or key cannot be read";
    return false;
  }
  const CHostConfig& config = m_impl->config;
  if (config.m_nPort == 0) {
    m_impl->port = m_impl->server->bind_to_any_port(config.m_strHost);
  } else if (m_impl->server->bind_to_port(config.m_strHost, config.m_nPort)) {
    m_impl->port = config.m_nPort;
  }
  if (m_impl->port <= 0) {
    error = "cannot listen on " + config.m_strHost + ":" + std::to_string(config.m_nPort) +
            " (address in use or not of this machine)";
    return false;
  }
  return true;
}

int CHostServer::Port() const {
  return m_impl->port;
}

bool CHostServer::Serve() {
  m_impl->mail.Start();
  const bool served = m_impl->server->listen_after_bind();
  m_impl->mail.Stop();
  return served;
}

void CHostServer::Stop() {
  m_impl->server->stop();
}
