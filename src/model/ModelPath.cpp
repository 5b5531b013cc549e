/*
 * Splits project paths at the last separator of either kind and compares names without regard to
 * ASCII case, independent of the locale.
 */
#include "model/ModelPath.h"

namespace {

// Index where the file name starts: 8 for "C:\pics\a.jpg", 0 without a separator.
std::size_t SplitAt(std::string_view path) {
  const std::size_t pos = path.find_last_of("/\\");
  return pos == std::string_view::npos ? 0 : pos + 1;
}

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string PathFolder(std::string_view path) {
  return std::string(path.substr(0, SplitAt(path)));
}

std::string PathFileName(std::string_view path) {
  return std::string(path.substr(SplitAt(path)));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i]))
      return false;
  }
  return true;
}
