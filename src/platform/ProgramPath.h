#pragma once

#include <string>

// The program's data folder: templates, sample media, help pages. $SLIDEWRIGHT_DATA when set;
// else share/slidewright beside the folder of the running executable when it exists (an
// installed program); else the source tree's data folder (a program run from the build).
// Always ends without a '/'.
std::string ProgramPath();

// A file below the data folder, e.g. ProgramDataFile("demo/chime.mp3").
std::string ProgramDataFile(const std::string& relative);
