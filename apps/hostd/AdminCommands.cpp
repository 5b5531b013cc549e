/*
 * Carries out the account commands on a data folder and turns each outcome into an exit status.
 * Each command parses its arguments, opens a store on the folder and asks it for one change or
 * listing, with errors on stderr and results on stdout. Adding an account and changing a password
 * share one path, which differs in the name check, the store call and the wording. Nothing is kept
 * between commands except what the store holds.
 */
#include "AdminCommands.h"

#include "HostStore.h"
#include "PasswordHash.h"

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace {

// --data DIR NAME, in either order; list takes no NAME.
bool ParseArgs(const std::vector<std::string>& args, bool wantName, std::string& folder, std::string& name) {
  // With a name wanted, "--data /srv anna" gives folder /srv and name anna, while "anna bob" fails
  // at bob because the name is already set. A "--data" at the very end has no value, misses the
  // first branch and is refused in the last. A repeated --data overwrites the earlier folder.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data" && i + 1 < args.size())
      folder = args[++i];
    else if (wantName && name.empty() && !args[i].starts_with("--"))
      name = args[i];
    else
      return false;
  }
  // Catches what the loop lets through: no arguments, or an empty string given as folder or name.
  return !folder.empty() && (!wantName || !name.empty());
}

bool OpenStore(CHostStore& store, const std::string& folder) {
  std::string error;
  if (store.Open(folder, error))
    return true;
  std::cerr << "slidewright-hostd: " << error << "\n";
  return false;
}

// The first line of standard input, without echo when it is a terminal.
bool ReadPassword(std::string& password) {
  termios saved{};
  // Both calls must succeed, since the settings put back later come from saved. Piped input skips
  // the prompt and the echo handling.
  const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    std::cerr << "Password: " << std::flush;
    termios quiet = saved;
    // TCSAFLUSH also throws away typed input that has not been read yet, so earlier keystrokes do
    // not end up in the password.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  // The outcome is kept and tested later, so that echo is restored before the function returns,
  // even at end of input.
  const bool read = static_cast<bool>(std::getline(std::cin, password));
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's Enter was not echoed, so the line is ended here.
    std::cerr << "\n";
  }
  // A piped line ending in CRLF keeps its '\r' after getline, and it would otherwise become part
  // of the hashed password. It goes before the length check, so it does not count towards the 8.
  if (!password.empty() && password.back() == '\r')
    password.pop_back();
  if (!read || password.size() < 8) {
    std::cerr << "slidewright-hostd: a password of at least 8 characters is needed on standard input\n";
    return false;
  }
  return true;
}

int SetAccount(const std::vector<std::string>& args, bool create) {
  std::string folder, name, password;
  if (!ParseArgs(args, true, folder, name)) {
    std::cerr << "Usage: slidewright-hostd " << (create ? "adduser" : "passwd") << " --data DIR NAME\n";
    return 2;
  }
  if (create ? !IsValidNewUserName(name) : !IsValidUserName(name)) {
    std::cerr << "slidewright-hostd: \"" << name
              << "\" will not do as an account name (1 to 64 letters, digits "
              << "and . _ @ -, not starting with -)\n";
    return 1;
  }
  CHostStore store;
  // The store is opened first, so a bad folder fails before the user is asked for a password.
  if (!OpenStore(store, folder) || !ReadPassword(password))
    return 1;
  const std::string hash = HashPassword(password);
  const CHostStore::EResult result = create ? store.AddUser(name, hash) : store.SetPassword(name, hash);
  switch (result) {
  case CHostStore::EResult::kDone:
    std::cout << (create ? "added " : "password changed for ") << name << "\n";
    return 0;
  case CHostStore::EResult::kExists:
    std::cerr << "slidewright-hostd: the account " << name
              << " exists already (names that differ only in letter case are the same name)\n";
    return 1;
  case CHostStore::EResult::kMissing:
    std::cerr << "slidewright-hostd: there is no account " << name << "\n";
    return 1;
  // Results other than the three above end here, with the store's own text as the reason.
  default:
    std::cerr << "slidewright-hostd: the account could not be stored: " << store.LastError() << "\n";
    return 1;
  }
}

} // namespace

int RunAddUser(const std::vector<std::string>& args) {
  return SetAccount(args, true);
}

int RunPasswd(const std::vector<std::string>& args) {
  return SetAccount(args, false);
}

int RunDelUser(const std::vector<std::string>& args) {
  std::string folder, name;
  if (!ParseArgs(args, true, folder, name)) {
    std::cerr << "Usage: slidewright-hostd deluser --data DIR NAME\n";
    return 2;
  }
  CHostStore store;
  if (!OpenStore(store, folder))
    return 1;
  // Filled by DeleteUser with the ids whose movie files are removed below.
  std::vector<std::string> viewerIds;
  switch (store.DeleteUser(name, viewerIds)) {
  case CHostStore::EResult::kDone:
    break;
  case CHostStore::EResult::kMissing:
    std::cerr << "slidewright-hostd: there is no account " << name << "\n";
    return 1;
  default:
    std::cerr << "slidewright-hostd: the account could not be removed: " << store.LastError() << "\n";
    return 1;
  }
  // The files go after the store has dropped the account, so a failed deletion leaves them in
  // place. The error_code overload keeps a failed removal from throwing, and the loop goes on to
  // the next file.
  for (const std::string& viewerId : viewerIds) {
    std::error_code ec;
    std::filesystem::remove(store.MoviePath(viewerId), ec);
  }
  std::cout << "removed " << name << " and " << viewerIds.size() << " publication"
            << (viewerIds.size() == 1 ? "" : "s") << "\n";
  return 0;
}

int RunList(const std::vector<std::string>& args) {
  std::string folder, name;
  if (!ParseArgs(args, false, folder, name)) {
    std::cerr << "Usage: slidewright-hostd list --data DIR\n";
    return 2;
  }
  CHostStore store;
  std::vector<CUserSummary> users;
  if (!OpenStore(store, folder))
    return 1;
  if (!store.ListUsers(users)) {
    std::cerr << "slidewright-hostd: the accounts cannot be read: " << store.LastError() << "\n";
    return 1;
  }
  for (const CUserSummary& user : users) {
    // gmtime_r takes a pointer to time_t, hence the copy.
    const std::time_t created = user.m_nCreated;
    std::tm utc{};
    gmtime_r(&created, &utc);
    std::cout << user.m_strName << "\t" << std::put_time(&utc, "%Y-%m-%d %H:%M:%S UTC") << "\t"
              << user.m_nTours << " publication" << (user.m_nTours == 1 ? "" : "s") << "\t"
              << user.m_nMovieBytes << " bytes\n";
  }
  return 0;
}
