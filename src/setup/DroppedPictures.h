#pragma once

#include <string>
#include <vector>

// What was dropped on the empty main window as the quick album wizard's pictures: a folder
// gives its pictures (by the endings of PictureExtensions() in any letter case; not those of
// its subfolders) in the order of their names, a picture file is taken as it is, anything else
// is left out. The order of the drop is kept; a picture named twice is taken once.
std::vector<std::string> DroppedPictures(const std::vector<std::string>& paths);

// Whether a file's name says it is a picture the albums take.
bool IsPictureName(const std::string& path);
