/*
 * Walks the dropped paths once, expanding folders one level deep, and passes each accepted picture
 * through one shared duplicate filter.
 */
#include "setup/DroppedPictures.h"

#include "platform/PictureTypes.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

bool IsPictureName(const std::string& path) {
  return IsPictureExtension(path);
}

std::vector<std::string> DroppedPictures(const std::vector<std::string>& paths) {
  std::vector<std::string> pictures;
  std::set<std::string> taken;
  // Paths are compared as exact text, so one file reached by two spellings is kept twice.
  const auto take = [&](const std::string& path) {
    if (taken.insert(path).second)
      pictures.push_back(path);
  };
  for (const std::string& path : paths) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
      std::vector<std::string> inside;
      // A folder that cannot be opened gives an end iterator here and adds nothing.
      for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
        std::error_code fileError;
        if (entry.is_regular_file(fileError) && IsPictureName(entry.path().string()))
          inside.push_back(entry.path().string());
      }
      // Directory iteration has no fixed order; this sort is bytewise, so "B.jpg" precedes
      // "a.jpg".
      std::sort(inside.begin(), inside.end());
      for (const std::string& picture : inside)
        take(picture);
    } else if (fs::is_regular_file(path, error) && IsPictureName(path)) {
      take(path);
    }
  }
  return pictures;
}
