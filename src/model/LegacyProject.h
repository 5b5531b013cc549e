#pragma once

#include <string>
#include <string_view>

class CSDAData;

// Project files of the previous program version (".sda") keep each picture and sound as bytes
// inside the page, page object or album setting that uses it. Reading such a file gives an
// album in that form; the conversion moves every embedded picture and sound into the movie
// model's libraries and gives each user its resource id, as albums are kept now.

// The conversion pass. Each embedded medium is written to a private temporary folder under the
// file-name part of its stored name, added to its library with a new id and deleted again; a
// medium whose file name is already in its library shares that resource. Text objects get text
// resources (equal texts share one), picture objects without bytes and file name are removed,
// and a project path naming an ".sda" file is renamed to ".sdw". A medium that cannot be
// written or read does not enter its library and its user keeps an id no library holds.
// Always returns 1.
int ConvertLegacyProject(CSDAData* data);

// Reads a project file the way the document opens it: LoadProject's result, and an older
// ".sda" project converted in memory into the library-based model (the file itself is not
// touched). converted, when given, tells whether it was.
int LoadAndConvertProject(const std::string& path, CSDAData& data, bool* converted = nullptr);

// Whether path names a file of the previous version: its file name ends in ".sda" (any letter
// case). Only the file's own extension counts, so a folder such as "old.sda files" does not.
bool IsLegacyProjectPath(std::string_view path);
// The path a converted project is saved under: ".sda" at the end replaced by ".sdw"; other
// paths are returned unchanged.
std::string ConvertedProjectPath(std::string_view path);
