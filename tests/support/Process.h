#pragma once

#include <string>
#include <vector>

struct CProcessResult {
  int m_nExit = -1; // exit status, or -1 when the program could not be run or was killed
  std::string m_strOut;
  std::string m_strErr;
};

// Runs a program with an argument vector (no shell), waits for it and collects its output.
// extraEnv entries ("NAME=value") are added to, or replace, the test's own environment; input
// is what the program reads on its standard input (else nothing: /dev/null).
CProcessResult RunProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& extraEnv = {}, const std::string& input = {});
