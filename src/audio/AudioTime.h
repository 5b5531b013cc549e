#pragma once

#include <cstdint>
#include <string>

// A time in milliseconds as the audio controller shows it: minutes, seconds and milliseconds,
// "%d:%02d.%03d" ("1:05.250"). A negative time shows as 0:00.000.
std::string FormatAudioTime(std::int64_t ms);
