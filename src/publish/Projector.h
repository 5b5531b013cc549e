#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CAlbumFolder;

// Where a publication's projector goes and which player it is made of; the file format is in
// ProjectorFile.h.

// The projector's path for a movie: the movie's path up to and including the last '.' of its
// file name, then "exe" (My.Trip.swf gives My.Trip.exe).
std::string ProjectorPath(const std::string& swfPath);

// The player program: in the data folder ("ProgramPath" setting) when installed, else beside
// this program or in the build tree's player folder. "" when there is none.
std::string FindPlayerProgram();

// Writes the projector for the movie (named movieName in folder) beside it, executable. False,
// with the reason, when the player cannot be read or the projector cannot be written (nothing
// is left behind under its name then).
bool CreateProjector(const CAlbumFolder& folder, const std::string& movieName,
                     const std::vector<std::uint8_t>& movie, const std::string& playerPath,
                     std::string& error);
