// slidewright-hostd: the hosting service albums are published to and shared from.

#include "AdminCommands.h"
#include "HostConfig.h"
#include "HostServer.h"
#include "HostStore.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The defaults quoted here are plain text, not derived from CHostConfig, so a changed default has
// to be changed here as well.
constexpr const char* kHelp =
    "Usage: slidewright-hostd serve --data DIR [--listen HOST:PORT] [--tls-cert F --tls-key F]\n"
    "                               [--public-url URL] [--max-movie-mb N] [--threads N]\n"
    "                               [--smtp URL [--smtp-user NAME]] [--mail-from ADDRESS]\n"
    "                               [--max-recipients N] [--header-seconds N] [--min-rate-kb N]\n"
    "                               [--max-connections-per-address N] [--max-connections N]\n"
    "                               [--request-memory-mb N] [--login-failures N]\n"
    "                               [--login-lock-seconds N]\n"
    "       slidewright-hostd adduser|passwd|deluser --data DIR NAME\n"
    "       slidewright-hostd list --data DIR\n"
    "\n"
    "The hosting service: albums published by Slidewright are stored here and shown on viewer\n"
    "pages; their owners can have invitations e-mailed to friends.\n"
    "\n"
    "serve     answers requests at /KorvelFlash/ProcessRequest.asp and serves the viewer pages\n"
    "          (/tours/ID/) until it gets SIGINT or SIGTERM; the requests in hand are finished.\n"
    "  --data DIR          the data folder: database, movies, delivered mail (made when missing)\n"
    "  --listen HOST:PORT  the address to listen on (default 127.0.0.1:8080; port 0: any free\n"
    "                      port, printed on the first line of output)\n"
    "  --tls-cert F --tls-key F   serve https with this certificate and key (PEM)\n"
    "  --public-url URL    the address viewers reach the service under (default: the listening\n"
    "                      address), for the links handed out and mailed\n"
    "  --max-movie-mb N    the largest movie taken, in megabytes (default 32)\n"
    "  --threads N         requests processed at once (default 8); waiting for clients\n"
    "                      takes none of them\n"
    "  --smtp URL          the mail relay (smtp://host:port, smtps://host:port); without it,\n"
    "                      messages are written as .eml files into DIR/mail\n"
    "  --smtp-user NAME    the relay account; its password comes from SLIDEWRIGHT_SMTP_PASSWORD\n"
    "  --mail-from ADDRESS the sender of the invitations\n"
    "  --max-recipients N  the most addresses one request may name (default 20)\n"
    "  --header-seconds N  the time a request's headers have to arrive, counted from its\n"
    "                      connection or from the answer before it (default 10); also the\n"
    "                      grace before a body must keep --min-rate-kb\n"
    "  --min-rate-kb N     the slowest a request body, or an answer, may move on average, in\n"
    "                      kilobytes a second (default 16)\n"
    "  --max-connections-per-address N   connections open at once from one address (default 64)\n"
    "  --max-connections N the connections open at once in all (default 512)\n"
    "  --request-memory-mb N   request bodies held in memory at once, in megabytes (default\n"
    "                      96, at least one request of --max-movie-mb); others wait their turn\n"
    "  --login-failures N  wrong passwords an account may give before logins to it wait\n"
    "                      (default 5; an address may give four times as many)\n"
    "  --login-lock-seconds N  the first such wait (default 30), doubled with each further\n"
    "                      wrong password, up to a quarter of an hour\n"
    "\n"
    "adduser   makes an account; passwd changes its password; the password (at least 8\n"
    "          characters) is read from standard input. deluser removes an account with its\n"
    "          publications. list shows the accounts.\n"
    "\n"
    "Exit status: 0 done, 1 failed (a message on stderr), 2 bad usage.\n";

// Runs the service until it is stopped and returns the exit status: 2 for bad arguments, 1 when
// start-up or serving fails, 0 after a normal stop. The steps build on each other: signals are
// blocked first, then the store is opened and locked, and only then is the port bound and
// announced.
int RunServe(const std::vector<std::string>& args) {
  CHostConfig config;
  std::string error;
  if (!ParseHostConfig(args, config, error)) {
    std::cerr << "slidewright-hostd: " << error << "\n";
    return 2;
  }
  // SIGINT and SIGTERM are taken by one thread of ours; every other thread leaves them be.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // A new thread inherits the signal mask of the thread that makes it, so this must come before
  // any other thread is started. A thread with these signals unblocked could receive one, and the
  // default action would end the process without an orderly stop.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the client has closed then fails with EPIPE instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // Declared before the server, which is given a reference to it, so the store is destroyed after
  // the server.
  CHostStore store;
  if (!store.Open(config.m_strDataFolder, error)) {
    std::cerr << "slidewright-hostd: " << error << "\n";
    return 1;
  }
  // The lock comes before RemoveLeftovers, so a start that fails to get it leaves the folder's
  // files alone.
  if (!store.TakeServiceLock(error)) {
    std::cerr << "slidewright-hostd: " << error << "\n";
    return 1;
  }
  if (const int removed = store.RemoveLeftovers(); removed > 0)
    std::clog << "slidewright-hostd: removed " << removed << " files an earlier run left unfinished\n";
  store.RetryPendingNow();
  CHostServer server(config, store);
  if (!server.Bind(error)) {
    std::cerr << "slidewright-hostd: " << error << "\n";
    return 1;
  }
  // Known only after Bind: with port 0 the system picks a free one, and BaseUrl below should name
  // the port in use.
  config.m_nPort = server.Port();
  // A wildcard address is fine to listen on but is no address a viewer could open.
  if (config.m_strPublicUrl.empty() && (config.m_strHost == "0.0.0.0" || config.m_strHost == "::"))
    std::clog << "slidewright-hostd: listening on every address; give --public-url so the links handed out "
                 "reach viewers\n";
  // std::endl flushes, so a program reading this output through a pipe learns the port at once and
  // not when the buffer fills.
  std::cout << "slidewright-hostd: listening on " << config.BaseUrl() << " (requests: " << kRequestPath << ")"
            << std::endl;

  // sigwait takes a signal that is blocked, so Stop runs in an ordinary thread and not in a signal
  // handler, where few calls are allowed. The lambda holds the server by reference and has to
  // finish before the server is destroyed.
  std::jthread waiter([&server, signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    std::clog << "slidewright-hostd: stopping (" << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ")\n";
    server.Stop();
  });
  // Holds this thread for as long as the service runs; after a signal, the waiter's call to Stop
  // is what ends it.
  const bool served = server.Serve();
  // Serve returned by itself (not by a signal): let the waiter go.
  pthread_kill(waiter.native_handle(), SIGTERM);
  // The thread is not joined until here, so its handle above is still valid even if it has
  // finished after a real signal. If Serve ended by itself, the SIGTERM sent above wakes sigwait,
  // and the log names SIGTERM and Stop is called once more before the join returns.
  waiter.join();
  std::clog << "slidewright-hostd: stopped\n";
  return served ? 0 : 1;
}

} // namespace

// Picks the command by the first argument and passes on the rest without the command name; the
// command's result becomes the exit status.
int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  // Asking for help is a success and goes to standard output with status 0; giving no command is
  // bad usage and goes to standard error with status 2.
  if (all.empty() || all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
    (all.empty() ? std::cerr : std::cout) << kHelp;
    return all.empty() ? 2 : 0;
  }
  const std::vector<std::string> args(all.begin() + 1, all.end());
  // Help anywhere among the arguments wins before the command is looked at, so "deluser --data DIR
  // NAME --help" deletes nothing.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    }
  if (all[0] == "serve")
    return RunServe(args);
  if (all[0] == "adduser")
    return RunAddUser(args);
  if (all[0] == "passwd")
    return RunPasswd(args);
  if (all[0] == "deluser")
    return RunDelUser(args);
  if (all[0] == "list")
    return RunList(args);
  // Reached only when no command matched, as every branch above returns.
  std::cerr << "slidewright-hostd: unknown command " << all[0] << "\n" << kHelp;
  return 2;
}
