#pragma once

#include <filesystem>
#include <set>
#include <string>

// The names of what a folder holds (files, folders and links alike), without the folder's path.
inline std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}
