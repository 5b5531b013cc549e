#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A projector is the stand-alone player program with a movie appended to it: the player's
// bytes, the movie's bytes, the four bytes 56 34 12 FA, and the movie's length as four bytes,
// least significant first. The player finds the movie through these last eight bytes.

// The eight bytes that end a projector holding a movie of that length.
std::vector<std::uint8_t> ProjectorTrailer(std::uint32_t movieLength);

// The projector's path for a movie: the movie's path up to and including the last '.' of its
// file name, then "exe" (My.Trip.swf gives My.Trip.exe).
std::string ProjectorPath(const std::string& swfPath);

// The player program: in the data folder ("ProgramPath" setting) when installed, else beside
// this program or in the build tree's player folder. "" when there is none.
std::string FindPlayerProgram();

// Writes the projector for the movie beside it, executable. False, with the reason, when the
// player or the movie cannot be read or the projector cannot be written (nothing is left
// behind under its name then).
bool CreateProjector(const std::string& swfPath, const std::string& playerPath, std::string& error);
