#pragma once

#include <string>

// An error code of the encoding libraries in words (a system error gives the system's text).
std::string AvErrorText(int error);

// Keeps the encoding libraries' own log lines off standard error (what fails is reported
// through the messages above); called before any use of them.
void QuietAvLogs();
