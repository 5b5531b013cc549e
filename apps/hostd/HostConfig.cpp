#include "HostConfig.h"

#include "MailMessage.h"

#include <charconv>
#include <cstdlib>

namespace {

bool ParseNumber(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// "HOST:PORT", "[V6]:PORT" or ":PORT" (loopback).
bool ParseListen(const std::string& text, std::string& host, int& port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos)
    return false;
  std::int64_t number = 0;
  if (!ParseNumber(text.substr(colon + 1), 0, 65535, number))
    return false;
  port = static_cast<int>(number);
  host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  if (host.empty())
    host = "127.0.0.1";
  return true;
}

} // namespace

std::string CHostConfig::BaseUrl() const {
  std::string url = m_strPublicUrl;
  if (url.empty()) {
    const bool v6 = m_strHost.find(':') != std::string::npos;
    url = std::string(m_strTlsCert.empty() ? "http" : "https") + "://" + (v6 ? "[" + m_strHost + "]" : m_strHost) +
          ":" + std::to_string(m_nPort);
  }
  while (!url.empty() && url.back() == '/')
    url.pop_back();
  return url;
}

bool ParseHostConfig(const std::vector<std::string>& args, CHostConfig& config, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (i + 1 >= args.size()) {
      error = option.starts_with("--") ? option + " needs a value" : "unexpected argument " + option;
      return false;
    }
    const std::string& value = args[++i];
    std::int64_t number = 0;
    if (option == "--data") {
      config.m_strDataFolder = value;
    } else if (option == "--listen") {
      if (!ParseListen(value, config.m_strHost, config.m_nPort)) {
        error = "--listen wants HOST:PORT, e.g. 127.0.0.1:8080";
        return false;
      }
    } else if (option == "--tls-cert") {
      config.m_strTlsCert = value;
    } else if (option == "--tls-key") {
      config.m_strTlsKey = value;
    } else if (option == "--public-url") {
      if (!value.starts_with("http://") && !value.starts_with("https://")) {
        error = "--public-url wants an http or https address";
        return false;
      }
      config.m_strPublicUrl = value;
    } else if (option == "--max-movie-mb") {
      if (!ParseNumber(value, 1, 1024, number)) {
        error = "--max-movie-mb wants a number of megabytes from 1 to 1024";
        return false;
      }
      config.m_nMaxMovieBytes = number * 1024 * 1024;
    } else if (option == "--threads") {
      if (!ParseNumber(value, 1, 256, number)) {
        error = "--threads wants a number from 1 to 256";
        return false;
      }
      config.m_nThreads = static_cast<int>(number);
    } else if (option == "--max-recipients") {
      if (!ParseNumber(value, 1, 1000, number)) {
        error = "--max-recipients wants a number from 1 to 1000";
        return false;
      }
      config.m_nMaxRecipients = static_cast<int>(number);
    } else if (option == "--smtp") {
      if (!value.starts_with("smtp://") && !value.starts_with("smtps://")) {
        error = "--smtp wants an smtp:// or smtps:// address";
        return false;
      }
      config.m_strSmtpUrl = value;
    } else if (option == "--smtp-user") {
      config.m_strSmtpUser = value;
    } else if (option == "--mail-from") {
      if (!IsMailAddress(value)) {
        error = "--mail-from wants a mail address";
        return false;
      }
      config.m_strMailFrom = value;
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  if (config.m_strDataFolder.empty()) {
    error = "--data DIR is needed";
    return false;
  }
  if (config.m_strTlsCert.empty() != config.m_strTlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return false;
  }
  if (!config.m_strSmtpUser.empty()) {
    const char* password = std::getenv("SLIDEWRIGHT_SMTP_PASSWORD");
    config.m_strSmtpPassword = password ? password : "";
  }
  return true;
}
