#pragma once

#include "generate/MovieWriter.h"

#include <string>

class CSDAData;

// Makes the album's movie at path: pages firstPage to lastPage (a single page i is i, i), or the
// whole album when firstPage is -1 (lastPage is then not looked at). The timeline is built
// anew, then the movie written at the album's canvas size and frame rate over its background
// colour, looping when the album says so. True when the file was written.
bool GenerateMovie(CSDAData& data, const std::string& path, int firstPage, int lastPage,
                   const MovieProgress& progress = {}, CMovieWriteReport* report = nullptr);
