#pragma once

#include <string>
#include <string_view>

// The ending of a project file's name.
inline constexpr std::string_view kProjectExtension = ".sdw";

// The name of the open project as the rest of the program needs it: the folder it is kept in
// and the bare album name, which the sound recorder uses to name its recordings. The document
// keeps it: set by CheckProjectPath, emptied when a new project starts.
struct CProjectName {
  std::string m_strFolder;   // with its trailing separator; empty for a bare name
  std::string m_strBareName; // the file name without an ".sda" ending
};

enum EProjectPathCheck : int {
  kProjectPathValid = 0,
  kProjectPathInvalidName = 1, // the file name holds one of \ / : * ? " < > |
  kProjectPathNotAbsolute = 2, // a folder is given but it is not an absolute path
};

// Checks a project path as typed or chosen: the file name after the last '/' or '\' may not
// hold any of \ / : * ? " < > |, and a folder, when one is given, must be absolute (a bare
// name is fine). When valid and name is given, records there the folder and the bare name (the
// lower-cased file name up to its first ".sda", or the file name as it is).
EProjectPathCheck CheckProjectPath(std::string_view path, CProjectName* name = nullptr);

// A project path as a command line or a file manager gives it, made absolute against
// currentFolder when it is relative ("." steps and doubled separators dropped; ".." kept, as a
// link may stand before it). An absolute or empty path, or any path when the current folder is
// not known (empty), is returned as it is.
std::string AbsoluteProjectPath(std::string_view path, std::string_view currentFolder);

// The path a save goes to: ".sdw" added when the file name has no extension at all, as the open
// picker lists only names with one. Any other extension is the person's choice and stays.
std::string WithProjectExtension(std::string_view path);
