/*
 * Turns the serve options into a configuration and builds the base address for links. Arguments
 * are read in pairs of name and value: numeric options are looked up in a table of ranges, units
 * and target fields, the others are handled one by one. Checks that involve several options follow
 * the loop, because options may come in either order. On failure the configuration may already
 * hold values from earlier options.
 */
#include "HostConfig.h"

#include "MailMessage.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>

namespace {

// from_chars reports overflow as an error and stops at the first character that is no digit, so
// "80x" fails the end check. It takes no leading space or plus sign. The value may have been
// written even when the range check then fails.
bool ParseNumber(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// "HOST:PORT", "[V6]:PORT" or ":PORT" (loopback).
bool ParseListen(const std::string& text, std::string& host, int& port) {
  // The last colon splits the text, so "[::1]:8080" gives "[::1]" and 8080 although the address
  // has colons of its own.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos)
    return false;
  std::int64_t number = 0;
  if (!ParseNumber(text.substr(colon + 1), 0, 65535, number))
    return false;
  port = static_cast<int>(number);
  host = text.substr(0, colon);
  // The host is stored without brackets, the form the address parser takes when binding; BaseUrl
  // puts them back.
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
    url = std::string(m_strTlsCert.empty() ? "http" : "https") + "://" +
          (v6 ? "[" + m_strHost + "]" : m_strHost) + ":" + std::to_string(m_nPort);
  }
  while (!url.empty() && url.back() == '/')
    url.pop_back();
  return url;
}

bool ParseHostConfig(const std::vector<std::string>& args, CHostConfig& config, std::string& error) {
  // The options that take a number: its range, and the unit it is given in.
  const struct {
    const char* m_szOption;
    std::int64_t m_nLow, m_nHigh, m_nUnit;
    const char* m_szWhat;
    // Each row sets one of these two and leaves the other null, which decides how the number is
    // stored.
    std::int64_t* m_pWide;
    int* m_pNarrow;
  } numbers[] = {
      {"--max-movie-mb", 1, 1024, 1024 * 1024, "a number of megabytes", &config.m_nMaxMovieBytes, nullptr},
      {"--threads", 1, 256, 1, "a number", nullptr, &config.m_nThreads},
      {"--max-recipients", 1, 1000, 1, "a number", nullptr, &config.m_nMaxRecipients},
      {"--header-seconds", 1, 600, 1, "a number of seconds", nullptr, &config.m_nHeaderSeconds},
      {"--min-rate-kb", 1, 1024 * 1024, 1024, "a number of kilobytes a second", &config.m_nMinRateBytes,
       nullptr},
      {"--max-connections-per-address", 1, 100000, 1, "a number", nullptr,
       &config.m_nMaxConnectionsPerAddress},
      {"--max-connections", 1, 100000, 1, "a number", nullptr, &config.m_nMaxConnections},
      {"--request-memory-mb", 1, 64 * 1024, 1024 * 1024, "a number of megabytes",
       &config.m_nRequestMemoryBytes, nullptr},
      {"--login-failures", 1, 1000, 1, "a number", nullptr, &config.m_nLoginFailures},
      {"--login-lock-seconds", 1, 3600, 1, "a number of seconds", nullptr, &config.m_nLoginLockSeconds},
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Reached when an argument has no partner: an option lacks its value, or a stray word stands
    // at the end.
    if (i + 1 >= args.size()) {
      error = option.starts_with("--") ? option + " needs a value" : "unexpected argument " + option;
      return false;
    }
    // Taken as it stands, even if it starts with dashes. A repeated option overwrites the earlier
    // value.
    const std::string& value = args[++i];
    const auto numeric = std::find_if(std::begin(numbers), std::end(numbers),
                                      [&option](const auto& number) { return option == number.m_szOption; });
    if (numeric != std::end(numbers)) {
      std::int64_t number = 0;
      if (!ParseNumber(value, numeric->m_nLow, numeric->m_nHigh, number)) {
        error = option + " wants " + numeric->m_szWhat + " from " + std::to_string(numeric->m_nLow) + " to " +
                std::to_string(numeric->m_nHigh);
        return false;
      }
      // The range was checked in the unit typed and the product is 64 bits wide: 32 for
      // --max-movie-mb is stored as 33554432 bytes. The int rows have unit 1, so they need no
      // scaling.
      if (numeric->m_pWide)
        *numeric->m_pWide = number * numeric->m_nUnit;
      else
        *numeric->m_pNarrow = static_cast<int>(number);
    } else if (option == "--data") {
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
  // The two differ when just one is set. Binding looks at the certificate alone to decide on TLS,
  // so a lone option must be stopped here.
  if (config.m_strTlsCert.empty() != config.m_strTlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return false;
  }
  if (!config.m_strSmtpUser.empty()) {
    // getenv gives null for an unset variable, which a std::string cannot be assigned from; the
    // password is then empty.
    const char* password = std::getenv("SLIDEWRIGHT_SMTP_PASSWORD");
    config.m_strSmtpPassword = password ? password : "";
  }
  return true;
}
