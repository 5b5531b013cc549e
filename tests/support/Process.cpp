/*
 * Runs a child program with its standard streams tied to files in a temporary folder, then reads
 * the output files back once it has ended. Files instead of pipes mean that a child with much
 * output cannot block on a full pipe while this process sits in waitpid.
 */
#include "Process.h"

#include "TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
} // namespace

CProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                          const std::string& input) {
  CProcessResult result;
  CTempDir dir;
  const std::string outPath = dir.Path("stdout");
  const std::string errPath = dir.Path("stderr");
  const std::string inPath = input.empty() ? "/dev/null" : dir.Path("stdin");
  // The temporary stream is destroyed at the end of this statement, so the input is flushed and
  // closed before the child opens it.
  if (!input.empty())
    std::ofstream(inPath, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<char*> args;
  // The pointers borrow the strings of argv, which must hold at least the program's name.
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  std::vector<std::string> envText;
  // Inherited entries whose name is also in extraEnv are left out, so no name appears twice with
  // two values: "LANG=C" in extraEnv drops an inherited "LANG=de_DE".
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string& extra : extraEnv)
      replaced = replaced || extra.substr(0, extra.find('=')) == name;
    if (!replaced)
      envText.push_back(text);
  }
  envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> env;
  // The pointers are taken only once envText is complete, since a growing vector would move its
  // strings and leave them dangling.
  for (std::string& entry : envText)
    env.push_back(entry.data());
  env.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns an error number instead of setting errno, and m_nExit keeps its initial
  // -1 here.
  if (spawned != 0) {
    result.m_strErr = "cannot start " + argv[0];
    return result;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  result.m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.m_strOut = Slurp(outPath);
  result.m_strErr = Slurp(errPath);
  return result;
}
