#pragma once

#include "HttpAnswer.h"

#include <string>
#include <string_view>

class CHostStore;

// What the service answers to anything but a posted request document: the viewer pages
// (/tours/VIEWERID/), their movies (movie.swf beside them), the player files (/ruffle/NAME from
// playerFolder, none when it is empty) and the request address asked with another method.
class CHostRoutes {
public:
  CHostRoutes(CHostStore& store, std::string playerFolder);

  // The answer to method (GET, HEAD, ...) on path (decoded, without its query).
  CHttpAnswer Answer(const std::string& method, const std::string& path) const;
  bool HasPlayer() const { return !m_strPlayerFolder.empty(); }

private:
  CHttpAnswer Tour(const std::string& viewerId, const std::string& rest, const std::string& path) const;
  CHttpAnswer PlayerFile(const std::string& name) const;

  CHostStore& m_store;
  std::string m_strPlayerFolder;
};

// The path of a request target: the part before any query, %XX sequences decoded. False for a
// target that is no absolute path, has a broken %XX or decodes to a NUL byte.
bool DecodeRequestPath(std::string_view target, std::string& path);
