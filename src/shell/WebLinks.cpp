/*
 * Turns a Help setting into an address to open, or into an empty string when it is not usable.
 */
#include "shell/WebLinks.h"

#include "publish/ServiceAddress.h"
#include "publish/ServiceDocuments.h"

#include <cstdio>

std::string FileAddress(std::string_view path) {
  std::string address = "file://";
  for (const char c : path) {
    // Unsigned, so that bytes from 0x80 up print as two digits: 0xC3 gives %C3, where a negative
    // char would give FFFFFFC3.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
        std::string_view("/-._~").find(c) != std::string_view::npos) {
      address += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      address += escaped;
    }
  }
  return address;
}

std::string WebLinkAddress(std::string_view setting, const std::string& programPath) {
  const std::string_view value = WithoutSurroundingBlanks(setting);
  if (value.empty())
    return {};
  // Tested before the lone colon below, which would otherwise turn away http addresses too.
  if (value.find("://") != std::string_view::npos)
    return IsWebAddress(value) ? std::string(value) : std::string();
  if (value.find(':') != std::string_view::npos && value.front() != '/')
    return {}; // "mailto:", "javascript:" and their kind
  if (value.front() == '/')
    return FileAddress(value);
  return programPath.empty() ? std::string() : FileAddress(programPath + "/" + std::string(value));
}
