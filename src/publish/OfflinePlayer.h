#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CAlbumFolder;

// The player files a published page plays its movie with, written beside the page so the
// folder plays offline, opened straight from the disk, as well as from a web server:
//   ruffle/ruffle.js, ruffle/core.ruffle.*.js   the player's scripts, as installed;
//   ruffle/NAME.wasm.js                         its compiled code, gzip-packed in base64;
//   MOVIE.js                                    the movie's bytes in base64.
// (A page opened from the disk may run scripts beside it but not fetch files; the page's
// script asks these for the bytes instead.)

// The installed player files: the "ruffle" folder of the data folder, else the pinned package
// of the source tree. "" when neither is there.
std::string FindPlayerScripts();

// Writes the player files into folder (its "ruffle" subfolder, refused when that is a link) and
// the movie's script for the movie named movieName. False, with the reason, when a file cannot
// be read or written.
bool WriteOfflinePlayer(const CAlbumFolder& folder, const std::string& movieName,
                        const std::vector<std::uint8_t>& movie, std::string& error);
