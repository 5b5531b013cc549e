#pragma once

#include <memory>
#include <string>

struct CHostConfig;
class CHostStore;

// The service's HTTP side: the request endpoint (POST), the viewer pages and movies, and the
// player files, served by a pool of threads.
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
  // Lets the requests in hand finish and makes Serve return.
  void Stop();

private:
  struct CImpl;
  std::unique_ptr<CImpl> m_impl;
};
