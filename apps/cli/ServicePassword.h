#pragma once

#include <string>

// The hosting-service account's password for one command: $SLIDEWRIGHT_PASSWORD when set,
// else asked for on the terminal without echo. False when there is neither (no terminal).
// The password is never printed, logged or stored.
bool ReadServicePassword(std::string& password);
