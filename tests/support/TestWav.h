#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A RIFF/WAVE file of 16-bit PCM tone: sampleRate, channels, frames per channel.
std::vector<std::uint8_t> MakeTestWav(int sampleRate, int channels, int frames);
// Writes bytes to path; fails the test when it cannot.
void WriteTestFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
