#pragma once

#include <string>
#include <string_view>

// The page one of Help's web commands opens, from its setting ("HomePageUrl",
// "DownloadsPageUrl"): an http or https address as it is; an absolute path, or a path below the
// data folder ("help/online.html"), as the file's address. "" hides the command: an empty
// setting, a relative path when the data folder is not known, or anything else (another
// scheme, spaces or quotes in an address).
std::string WebLinkAddress(std::string_view setting, const std::string& programPath);

// A local file's address: "file://" and the path with every byte but letters, digits, '/', '-',
// '.', '_' and '~' written as %XX.
std::string FileAddress(std::string_view path);
