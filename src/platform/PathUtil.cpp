/*
 * Cuts, joins and probes paths; FileExists is the one routine that asks the disk, the others work
 * on the text alone. FileNameOf and RemoveExtension both rely on LastSeparator, so they agree on
 * where the name begins.
 */
#include "platform/PathUtil.h"

#include <glob.h>
#include <sys/stat.h>

namespace {

std::size_t LastSeparator(std::string_view path) {
  return path.find_last_of("/\\");
}

} // namespace

std::string AddBackslash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.back() != '/' && out.back() != '\\')
    out += '/';
  return out;
}

bool FileExists(const std::string& path) {
  if (path.empty())
    return false;
  struct stat info {};
  // lstat does not follow links, so a dangling link still counts as existing. The literal name is
  // tried before the pattern, so a file really called "a[1].wav" is found as itself.
  if (::lstat(path.c_str(), &info) == 0)
    return true;
  if (path.find_first_of("*?[") == std::string::npos)
    return false;
  glob_t found{};
  const bool any = ::glob(path.c_str(), GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
  ::globfree(&found);
  return any;
}

std::string FileNameOf(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  // A path ending in a separator gives "", since substr may start at the very end.
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string RemoveExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t sep = LastSeparator(path);
  // In "/a.b/c" the dot at 2 lies before the separator at 4 and belongs to the folder, so the path
  // stays whole.
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string ChangeExtension(std::string_view path, std::string_view extension) {
  std::string out = RemoveExtension(path);
  if (!extension.starts_with('.'))
    out += '.';
  out += extension;
  return out;
}

std::string ShortPathOf(std::string_view path) {
  return std::string(path);
}

std::string MakeProjectPath(std::string_view folder, std::string_view name, std::string_view extension) {
  if (folder.empty() || name.empty() || extension.empty())
    return {};
  const std::size_t first = extension.find_first_not_of(" \t");
  const std::size_t last = extension.find_last_not_of(" \t");
  // An extension of blanks alone becomes empty text, which find locates in any name, so nothing is
  // appended.
  const std::string_view trimmed =
      first == std::string_view::npos ? std::string_view{} : extension.substr(first, last - first + 1);
  std::string file(name);
  if (file.find(trimmed) == std::string::npos)
    file += trimmed;
  return AddBackslash(folder) + file;
}
