#pragma once

#include <string>
#include <string_view>
#include <vector>

// The kinds of picture file the windows offer and take, known by the endings of their names:
// every file picker, drop target, typed-name check and folder listing asks here.

// The endings, lower case without the dot, in the order the pickers and folder listings show
// them: JPEG and BMP first, then the other kinds the imaging layer reads. AVIF is among them
// only when an AV1 decoder is installed.
const std::vector<std::string>& PictureExtensions();

// Where the ending of a file's name (letter case ignored) stands in PictureExtensions(); -1
// when the name has no ending or one of a kind we do not read. A name that is nothing but an
// ending (".jpg") has none, as for a hidden file.
int PictureExtensionIndex(std::string_view path);
inline bool IsPictureExtension(std::string_view path) {
  return PictureExtensionIndex(path) >= 0;
}

// A file picker's filter of the pictures, "Pictures (*.jpg *.JPG *.jpeg ...)": each ending in
// lower and in upper case, as the pickers match names letter for letter.
std::string PictureFileFilter(std::string_view label = "Pictures");
