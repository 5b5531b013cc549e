/*
 * Assembles a WAV file byte by byte, header first and samples after, and writes byte vectors to
 * disk. PutTag and PutLe append to the same vector, so the order of the calls is the file layout.
 */
#include "TestWav.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Lowest byte first, as RIFF requires: 0x1234 in 2 bytes becomes 34 12.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<std::uint8_t> MakeTestWav(int sampleRate, int channels, int frames) {
  const auto dataSize = static_cast<std::uint32_t>(frames * channels * 2);
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8 bytes: 100 stereo frames make 400 data bytes, a size of 436
  // and a file of 444 bytes.
  PutLe(out, 36 + dataSize, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2); // PCM
  PutLe(out, static_cast<std::uint32_t>(channels), 2);
  PutLe(out, static_cast<std::uint32_t>(sampleRate), 4);
  PutLe(out, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
  PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
  PutLe(out, 16, 2);
  PutTag(out, "data");
  PutLe(out, dataSize, 4);
  for (int i = 0; i < frames; ++i) {
    // A 440 Hz sine with a peak of 8000, well inside the 16-bit range; every channel gets the same
    // sample.
    const double sample = 8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / sampleRate);
    for (int c = 0; c < channels; ++c)
      PutLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(sample)) & 0xFFFF, 2);
  }
  return out;
}

void WriteTestFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // ASSERT_TRUE returns from this function only, so the caller carries on after a failure.
  ASSERT_TRUE(out.good()) << path;
}
