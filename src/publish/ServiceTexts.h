#pragma once

#include <string>

// What the user is told when the hosting service answers with an HTTP error status.
std::string HttpErrorText(long status);

// What the user is told when a request could not be sent or answered; error is the
// connection error number (12002 timed out, 12007 name not resolved, 12028 item not found,
// 12029 cannot connect, 12030 aborted, 12031 reset, 12152 an answer that is not the
// service's; anything else, 0 included, is unknown).
std::string ConnectionErrorText(long error);

// What the check of the service's address tells the person (address as the field shows it):
// the service answers; nothing answers as the service (the HTTP status of what did); the
// request could not be sent (the connection error number, as for ConnectionErrorText).
std::string ServiceCheckAnswerText(const std::string& address);
std::string ServiceCheckStrangerText(const std::string& address, long status);
std::string ServiceCheckFailureText(const std::string& address, long error);
