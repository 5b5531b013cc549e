#pragma once

#include <memory>
#include <string>

struct CHostConfig;
class CHostStore;

// The service's HTTP side: the request endpoint (POST), the viewer pages and movies, and the
// player files. Connections are served by a couple of network threads that never wait for a
// client; posted documents are processed by a pool of config.m_nThreads workers.
class CHostServer {
public:
  CHostServer(const CHostConfig& config, CHostStore& store);
  ~CHostServer();
  CHostServer(const CHostServer&) = delete;
  CHostServer& operator=(const CHostServer&) = delete;

  // Binds the listening address (a port of 0 takes any free one; Port() tells which). False
  // with the reason when it cannot (address in use, certificate unreadable).
  bool Bind(std::string& error);
  int Port() const;
  // Serves until Stop is called from another thread (or a signal's handler thread).
  bool Serve();
  // Stops taking connections, closes those waiting for a request, lets the requests in hand
  // finish (those still sending or receiving a body get a few seconds) and makes Serve return.
  void Stop();

private:
  struct CImpl;
  std::unique_ptr<CImpl> m_impl;
};
