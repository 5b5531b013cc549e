/*
 * Turns the numbers of a failed or checked exchange with the hosting service into sentences for
 * the user. Two scales are kept apart: an HTTP status means that something answered, a connection
 * error number that no usable answer came. Publication failures and the address check have
 * separate texts, so one error number reads differently in each. The functions share no state.
 */
#include "publish/ServiceTexts.h"

#include "platform/StringTable.h"

std::string HttpErrorText(long status) {
  // 404 and 405 lie within 400 to 499, so they must be tested before the range below, which would
  // give them the general request text.
  if (status == 404)
    return "404 Error: Publication Page Could Not Be Found";
  if (status == 405)
    return "405 Error: Server does not support method";
  // Both ranges include their ends: 403 is a request error, 503 a server error, while 302 or 600
  // gets the unknown text.
  const char* kind = status >= 400 && status <= 499   ? "Error: Request Error"
                     : status >= 500 && status <= 599 ? "Error: Server Error"
                                                      : "Error: Unknown Error";
  return FormatText("%i %s", {std::to_string(status), kind});
}

std::string ConnectionErrorText(long error) {
  switch (error) {
  case 12002:
    return "Error: The Request has timed out.\n\nThe file size may be too large to publish on this "
           "connection.";
  case 12007:
    return "Error: Server name not resolved.\n\nPlease verify the computer is properly connected to the "
           "Internet\n "
           "and then try the publication again.  Contact Korvel if this problem persists.";
  case 12028:
    return "Error: Request item not found.\n\nPlease try the publication again.  Contact Korvel if this "
           "problem "
           "persists.";
  case 12029:
    return "Error: Could not connect to server\n\nPlease verify the computer is properly connected to the "
           "Internet.";
  case 12030:
    return "Error: Internet Connection Aborted\n\nPlease try the publication again.";
  case 12031:
    return "Error: Internet Connection Reset\n\nPlease try the publication again.";
  case 12152:
    return "Error: The server returned an invalid response.\n\nPlease verify the publication address and try "
           "the publication again.";
  // Numbers without a case end here, 0 and 12017 among them; ServiceCheckFailureText has texts of
  // its own for those two.
  default:
    return "An unknown error has occurred during publication, please make sure your system is connected to "
           "the "
           "internet and try again.  If the problem persist, please contact the Korvel Support Team for "
           "further "
           "instructions.";
  }
}

std::string ServiceCheckAnswerText(const std::string& address) {
  return "The hosting service answers at " + address + ".";
}

std::string ServiceCheckStrangerText(const std::string& address, long status) {
  return "Something answers at " + address + " (HTTP status " + std::to_string(status) +
         "), but it is not the hosting service. Check the address and its port.";
}

std::string ServiceCheckFailureText(const std::string& address, long error) {
  switch (error) {
  case 12002:
    return "No answer from " + address + " in time: the service is too busy or the network too slow.";
  case 12007:
    return "The host of " + address + " is not known: check the address and the network connection.";
  case 12029:
    return "Nothing answers at " + address + ": the service is not running there, or the port is wrong.";
  case 12017:
    return "The check was stopped.";
  case 12030:
  case 12031:
  case 12152:
    return "The connection to " + address + " broke off, or what answered is not the hosting service.";
  // Here 0 means an address that cannot be used, not success.
  case 0:
    return "The address " + address + " cannot be used: only http and https addresses are.";
  // 12028 has a text in ConnectionErrorText but none here, so it gets this general one.
  default:
    return "The hosting service at " + address +
           " could not be reached. For an https address, check that its certificate is valid.";
  }
}
