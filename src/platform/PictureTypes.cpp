/*
 * Keeps one ordered list of picture endings and derives from it both the index of a file's ending
 * and the picker filter. The list is built on first use, when libheif is asked about AV1, and then
 * stays fixed, so an index keeps its meaning for the whole run of the process.
 */
#include "PictureTypes.h"

#include <algorithm>
#include <cctype>
#include <libheif/heif.h>

namespace {
std::string Lower(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char holds for bytes above 127 where it is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

std::vector<std::string> MakeExtensions() {
  std::vector<std::string> extensions = {"jpg", "jpeg", "jpe",  "bmp", "png",  "gif",
                                         "tif", "tiff", "webp", "ico", "heic", "heif"};
  // AV1 pictures are HEIF files too, read only where libheif has a decoder for AV1.
  if (heif_have_decoder_for_format(heif_compression_AV1) != 0)
    extensions.emplace_back("avif");
  return extensions;
}
} // namespace

const std::vector<std::string>& PictureExtensions() {
  // A local static is initialised once even when threads race, and the returned reference stays
  // valid.
  static const std::vector<std::string> extensions = MakeExtensions();
  return extensions;
}

int PictureExtensionIndex(std::string_view path) {
  // The folder is cut off first, so a dot in it is not taken for an ending: "a.b/c" gives -1.
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0)
    return -1;
  // "x/Photo.JPEG" becomes "jpeg", index 1; "photo." leaves empty text, which matches no entry.
  const std::string ending = Lower(name.substr(dot + 1));
  const std::vector<std::string>& extensions = PictureExtensions();
  const auto found = std::find(extensions.begin(), extensions.end(), ending);
  return found == extensions.end() ? -1 : static_cast<int>(found - extensions.begin());
}

std::string PictureFileFilter(std::string_view label) {
  std::string filter(label);
  filter += " (";
  const char* separator = "";
  for (const std::string& extension : PictureExtensions()) {
    filter += separator;
    filter += "*." + extension + " *." + Upper(extension);
    separator = " ";
  }
  filter += ')';
  return filter;
}
