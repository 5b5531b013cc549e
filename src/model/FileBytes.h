#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads a whole regular file (ReadRegularFile: a FIFO or a device is refused without waiting on
// it); false (out empty, errno set) when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out);
// Writes bytes to a file, replacing it whole (WriteFileAtomically: written beside it, then
// renamed over it; a device or FIFO is written directly, never replaced). False (errno set) when
// the file cannot be written completely: path then holds what it held before, or nothing.
bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);
