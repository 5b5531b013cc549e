#pragma once

#include "LoopbackListener.h"

#include <atomic>
#include <mutex>
#include <string>

// A loopback HTTP server for tests: answers every request with the status and body it is
// given (or closes the connection unanswered), and keeps the last request it read.
class CTinyHttpServer {
public:
  CTinyHttpServer();
  ~CTinyHttpServer();
  CTinyHttpServer(const CTinyHttpServer&) = delete;
  CTinyHttpServer& operator=(const CTinyHttpServer&) = delete;

  int Port() const { return m_listener.Port(); }
  std::string Url(const std::string& path = "/") const;

  void Answer(int status, std::string body, std::string contentType = "text/xml");
  void CloseUnanswered() { m_bClose = true; }

  struct CRequest {
    std::string m_strHead; // request line and headers
    std::string m_strBody;
  };
  CRequest LastRequest() const;

private:
  void Handle(int client);

  std::atomic<bool> m_bClose{false};
  mutable std::mutex m_mutex;
  int m_nStatus = 200;
  std::string m_strBody, m_strType = "text/xml";
  CRequest m_last;
  CLoopbackListener m_listener{[this](int client) { Handle(client); }};
};
