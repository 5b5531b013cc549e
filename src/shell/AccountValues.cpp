/*
 * Reads, checks and writes the three account values behind the preferences page, and words what
 * the person is told. CheckAccountValues decides alone: it tests user id, e-mail address and
 * service address in that order and stops at the first refusal. WriteAccountValues runs the same
 * check and stores nothing unless all three pass, so the settings cannot end up with a mixture of
 * old and refused values.
 */
#include "shell/AccountValues.h"

#include "platform/RegistrySettings.h"
#include "publish/ServiceAddress.h"

namespace {

std::string Trimmed(std::string_view text) {
  return std::string(WithoutSurroundingBlanks(text));
}

bool IsUserId(std::string_view id) {
  if (id.size() > 64)
    return false;
  // An empty id passes, as the loop then has nothing to refuse.
  for (const char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          std::string_view("._@-").find(c) != std::string_view::npos))
      return false;
  return true;
}

bool IsEmailAddress(std::string_view address) {
  // There must be exactly one '@' with text on both sides: "@host", "ann@" and "a@b@c" are all
  // refused here.
  const std::size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 >= address.size() ||
      address.find('@', at + 1) != std::string_view::npos || address.size() > 254)
    return false;
  const std::string_view host = address.substr(at + 1);
  // host cannot be empty at this point, so front and back are allowed. A dot at either end or two
  // in a row would leave an empty part in the host name.
  if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string_view::npos)
    return false;
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // wrongly count as a control character.
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) == 0x7F ||
        std::string_view(";,<>\"()[]\\").find(c) != std::string_view::npos)
      return false;
  return true;
}

} // namespace

CAccountValues ReadAccountValues(const CRegistrySettings& settings) {
  return {settings.GetUserName(), settings.GetUserEmail(),
          ServiceAddressText(settings.GetServiceRequestUrl())};
}

CAccountCheck CheckAccountValues(const CAccountValues& values, bool allowPlainHttp) {
  CAccountCheck check;
  if (!IsUserId(Trimmed(values.m_strUserId))) {
    check.m_eField = EAccountField::kUserId;
    check.m_strText = "A user id is at most 64 letters, digits, dots, dashes, underscores and '@', without "
                      "spaces.";
    return check;
  }
  const std::string email = Trimmed(values.m_strEmail);
  if (!email.empty() && !IsEmailAddress(email)) {
    check.m_eField = EAccountField::kEmail;
    check.m_strText = "\"" + email + "\" is not an e-mail address: give one address, like ann@example.org.";
    return check;
  }
  std::string why;
  // On success this fills in the address to store; on failure only the reason is used. An address
  // that is refused for plain HTTP depends on the caller's allowPlainHttp.
  if (!ParseServiceAddress(values.m_strAddress, allowPlainHttp, check.m_strRequestUrl, why)) {
    check.m_eField = EAccountField::kAddress;
    check.m_strText = why;
  }
  return check;
}

CAccountCheck WriteAccountValues(CRegistrySettings& settings, const CAccountValues& values) {
  const CAccountCheck check = CheckAccountValues(values, settings.GetAllowPlainHttp() == 1);
  if (check.m_eField != EAccountField::kNone)
    return check;
  settings.SetUserName(Trimmed(values.m_strUserId));
  settings.SetUserEmail(Trimmed(values.m_strEmail));
  // What is stored is the parsed address from the check, not the text as typed.
  settings.SetServiceRequestUrl(check.m_strRequestUrl);
  return check;
}

bool PublishVideoChecked(int storedValue) {
  return storedValue != 0;
}

int PublishVideoValue(bool checked) {
  return checked ? 1 : 0;
}

std::string CheckingText(std::string_view address) {
  return "Asking " + std::string(address) + "...";
}

std::string ForgetPasswordText(EForgetResult result, std::string_view userId, std::string_view address,
                               std::string_view keyringWhy) {
  const std::string account = std::string(userId) + " at " + std::string(address);
  switch (result) {
  case EForgetResult::kForgotten:
    return "The saved password of " + account + " is forgotten: it will be asked for when you next publish.";
  case EForgetResult::kNothingSaved:
    return "No password of " + account + " is saved.";
  case EForgetResult::kNoUserId:
    return "Enter the user id first: passwords are saved for each account.";
  case EForgetResult::kNoKeyring:
    // The text for a missing keyring is built after the switch, because it may get a reason added.
    break;
  }
  std::string text =
      "Your desktop has no keyring that answers, so no password is saved: it is asked for each "
      "time you publish.";
  if (!keyringWhy.empty())
    text += "\n\n(" + std::string(keyringWhy) + ")";
  return text;
}
