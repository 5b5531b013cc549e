#pragma once

#include <nlohmann/json.hpp>
#include <string>

class CSDAData;

// The structure of an album as one JSON object, keys in a fixed order:
//   "album"       the album-wide settings: names, folders, canvas, frame rate, background,
//                 loop flags, control panel, links and the results of the last publication
//   "pages"       each page: index (from 1), duration, flags, sound, and its objects with
//                 kind, resource id, placement, scale, effects (readable and as codes), and the
//                 picture's file name or the text
//   "libraries"   the next resource id; images, sounds and texts with their ids and sizes; the
//                 numbers of tween records and timeline instances
//   "font_styles" the saved font configurations
// Media bytes that older project files kept in the background, a page or a picture object
// show as "embedded_..._bytes" where there are any. Strings are the model's UTF-8; colours
// are "#RRGGBB" (project colours) or "#RRGGBBAA" (movie colours).
nlohmann::ordered_json DescribeProject(const CSDAData& data);

// The readable form of such a value, one field a line, nested parts indented by two spaces:
// strings quoted with JSON escapes, flags as yes/no, a width and height as "W x H", lists of
// values joined by ", " ("none" when empty), and each element of a list of records under a
// heading of its own ("page 1", "object 2", "image 3"...).
std::string FormatProjectInfo(const nlohmann::ordered_json& info);
