#pragma once

#include <string>
#include <utility>
#include <vector>

// One HTTP answer of the service, before it is put on the wire: a status, a body given as text
// or as a file (streamed from disk), and headers beyond Content-Type and Content-Length.
struct CHttpAnswer {
  int m_nStatus = 200;
  std::string m_strContentType = "text/plain; charset=utf-8";
  std::string m_strBody;
  std::string m_strFile; // when set, the body is this file's content
  std::vector<std::pair<std::string, std::string>> m_vecHeaders;
};
