#pragma once

#include <string>
#include <string_view>

// Paths as the project data keeps them. Project files made on Windows carry backslashes, so
// a path splits into folder and file name at its last '/' or '\'.

// The folder part, up to and including the last separator; empty when there is none.
std::string PathFolder(std::string_view path);
// The file name part, after the last separator; the whole path when there is none.
std::string PathFileName(std::string_view path);
// Equal when the two differ at most in the letter case of ASCII letters (characters beyond
// ASCII must match exactly).
bool EqualsNoCase(std::string_view a, std::string_view b);
