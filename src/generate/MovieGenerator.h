#pragma once

#include "generate/MovieWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class CRegistrySettings;
class CSDAData;

// Makes the album's movie: pages firstPage to lastPage (a single page i is i, i), or the whole
// album when firstPage is -1 (lastPage is then not looked at), at the album's canvas size and
// frame rate over its background colour, looping when the album says so, with the settings'
// quality, bit rate and prints-purchase address. The album is only read: movies of it may be
// made on other threads while it is kept. To a file (replaced only when complete) or into
// bytes; true when written.
bool GenerateMovie(const CSDAData& data, const std::string& path, int firstPage, int lastPage,
                   const MovieProgress& progress = {}, CMovieWriteReport* report = nullptr);
bool GenerateMovie(const CSDAData& data, const CRegistrySettings& settings, const std::string& path,
                   int firstPage, int lastPage, const MovieProgress& progress = {},
                   CMovieWriteReport* report = nullptr);
bool GenerateMovie(const CSDAData& data, const CRegistrySettings& settings, std::vector<std::uint8_t>& bytes,
                   int firstPage, int lastPage, const MovieProgress& progress = {},
                   CMovieWriteReport* report = nullptr);

// What a save puts into the project beyond the album itself, as files have always carried it:
// the timeline of a movie of the whole album, its extras and the settings' quality and bit rate
// (see StoreTimelineInProject). The desktop program's document does this before each save.
void StoreMovieStateForSave(CSDAData& data, const CRegistrySettings& settings);

// The movie format of the album: its canvas, frame rate, background colour and loop flag.
CMovieFormat MovieFormatOf(const CSDAData& data);
