#pragma once

#include <string>
#include <string_view>

// Opens a web page (or a local file's address) in the desktop's browser: xdg-open started with
// an argument vector, never through a shell; returns at once. Nothing happens for an empty
// address; a browser that cannot be started is ignored.
void OpenWebPage(const std::string& address);

// The address of the help pages' contents in the data folder; "" when the data folder is not
// known (help then does nothing).
std::string HelpContentsAddress(const std::string& programPath);

// The version in the encoder's "--version" text ("LAME 64bits version 3.100 (...)" gives
// "3.100"); "" when it names none.
std::string EncoderVersionOf(std::string_view versionText);
