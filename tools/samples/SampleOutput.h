#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// File handling shared by the sample media generators.

// The whole file, or an empty vector when it cannot be read.
std::vector<std::uint8_t> ReadSampleFile(const std::filesystem::path& path);

// Writes bytes to path unless the file already holds exactly those bytes, so that several build
// folders writing into the same data folder leave each other's files alone. The file is
// replaced through a temporary file and a rename. False (reported on stderr) on failure.
bool WriteSampleFileIfChanged(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Runs a program with the given argument vector (no shell) and waits for it. True when it
// exited with status 0; failures are reported on stderr.
bool RunSampleTool(const std::vector<std::string>& arguments);
