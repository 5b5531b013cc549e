/*
 * Takes the password from the environment, or else reads one line from the controlling terminal
 * with echo switched off meanwhile, so redirected standard input and output play no part.
 */
#include "ServicePassword.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

bool ReadServicePassword(std::string& password) {
  password.clear();
  if (const char* given = std::getenv("SLIDEWRIGHT_PASSWORD")) {
    password = given;
    return true;
  }
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0)
    return false;
  termios saved{};
  const bool terminal = ::tcgetattr(tty, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  static const char kPrompt[] = "Password of the hosting-service account: ";
  [[maybe_unused]] const ssize_t shown = ::write(tty, kPrompt, sizeof kPrompt - 1);
  char c = 0;
  bool read = false;
  // A bare Enter counts as an answer and gives an empty password; end of input before any byte
  // gives false.
  while (::read(tty, &c, 1) == 1) {
    read = true;
    if (c == '\n' || c == '\r')
      break;
    password += c;
  }
  if (terminal)
    ::tcsetattr(tty, TCSAFLUSH, &saved);
  [[maybe_unused]] const ssize_t newline = ::write(tty, "\n", 1);
  ::close(tty);
  return read;
}
