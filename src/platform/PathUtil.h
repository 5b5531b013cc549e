#pragma once

#include <string>
#include <string_view>

// Path routines shared by the media checks, the recorder and the project code. Folders are
// separated by '/'; paths from project files made on Windows may carry '\', so a path splits
// at its last '/' or '\'.

// Appends '/' unless the path is empty or already ends with '/' or '\'.
std::string AddBackslash(std::string_view path);
// True when something exists at the path; a path holding '*', '?' or '[' also counts when a
// wildcard match finds something.
bool FileExists(const std::string& path);
// The part after the last separator; the whole path when there is none.
std::string FileNameOf(std::string_view path);
// Cuts the path at its last '.' when that lies after the last separator.
std::string RemoveExtension(std::string_view path);
// RemoveExtension, then '.' unless the extension starts with one, then the extension.
std::string ChangeExtension(std::string_view path, std::string_view extension);
// The short form of a path: there is none here, so the path itself.
std::string ShortPathOf(std::string_view path);
// "" when any part is empty; otherwise the folder (with AddBackslash) + the name, with the
// extension (trimmed of blanks) appended unless the name already contains it.
std::string MakeProjectPath(std::string_view folder, std::string_view name, std::string_view extension);
