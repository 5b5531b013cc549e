#pragma once

#include "Process.h"
#include "platform/CxImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Helpers of the picture tests: the tools that write fixtures, and pixels compared.

// Runs a tool that writes a fixture; a failure names the tool (scripts/setup.sh installs them).
inline void RunTool(const std::vector<std::string>& argv) {
  const CProcessResult run = RunProcess(argv);
  ASSERT_EQ(run.m_nExit, 0) << argv[0] << " (scripts/setup.sh installs it): " << run.m_strErr;
}

// The pixel at (x, y) of a loaded picture as 0xRRGGBB.
inline std::uint32_t PixelAt(const CxImage& image, int x, int y) {
  const std::uint8_t* p = &image.GetPixels()[(static_cast<std::size_t>(y) * image.GetWidth() + x) * 3];
  return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// The largest difference of the two colours (0xRRGGBB) in any channel.
inline int ColourDistance(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift : {16, 8, 0})
    most = std::max(most,
                    std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}
