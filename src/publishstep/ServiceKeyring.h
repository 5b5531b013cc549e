#pragma once

#include <string>

// The hosting-service account's password in the desktop's keyring (the secret service), never
// in the settings file. Each call waits for the keyring's answer (it may ask the person to
// unlock it) while the program's events go on.
class CServiceKeyring {
public:
  enum class EResult {
    kDone,      // read, written or removed
    kNotFound,  // the keyring holds no password for the account
    kNoKeyring, // no keyring service answers (or it refused): nothing can be kept
  };

  // service names the program's entries in the keyring.
  explicit CServiceKeyring(std::string service = "Slidewright");

  EResult Read(const std::string& account, std::string& password);
  EResult Write(const std::string& account, const std::string& password);
  EResult Remove(const std::string& account);

  // Why the keyring did not answer, after kNoKeyring (the keyring's own words).
  const std::string& Why() const { return m_strWhy; }

private:
  std::string m_strService;
  std::string m_strWhy;
};

// The key of an account in the keyring: its user id at the service's web address.
std::string KeyringAccount(const std::string& userId, const std::string& serviceRequestUrl);
