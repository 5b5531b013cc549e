#pragma once

// Peak-memory measurement for the benchmarks: reset the high-water mark, do the work, read it.
#include <cstdlib>
#include <fstream>
#include <string>

// A "kB" field of /proc/PROCESS/status (VmRSS, VmHWM) of this process or another, or -1.
inline long ProcStatusKb(const char* field, const std::string& process = "self") {
  std::ifstream status("/proc/" + process + "/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0)
      return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  return -1;
}

// Sets the resident high-water mark (VmHWM) back to the current resident size.
inline void ResetPeakRss() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}
