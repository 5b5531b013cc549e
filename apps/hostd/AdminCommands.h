#pragma once

#include <string>
#include <vector>

// The account commands of slidewright-hostd (args: what follows the command's name).
// Passwords are read from standard input (first line; without echo when it is a terminal).
// Exit status: 0 done, 1 failed with a message on stderr, 2 bad usage.
int RunAddUser(const std::vector<std::string>& args);
int RunPasswd(const std::vector<std::string>& args);
int RunDelUser(const std::vector<std::string>& args);
int RunList(const std::vector<std::string>& args);
