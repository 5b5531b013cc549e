#pragma once

// Photos for the benchmarks: camera-like pictures written as a camera writes them (4:2:0), and
// folders of them made on every core.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <turbojpeg.h>
#include <vector>

// Smooth gradients, a soft disc and sensor noise; each index its own picture. Empty when it
// cannot be encoded.
inline std::vector<std::uint8_t> CameraLikePhoto(int index, int width, int height, int quality,
                                                 tjhandle handle) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(index + 1);
  const int cx = width / 8 + (index * 613) % (width * 3 / 4),
            cy = height / 8 + (index * 379) % (height * 3 / 4);
  const int radius = std::min(width, height) / 5;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = &rgb[static_cast<std::size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 27) - 16;
      const int dx = x - cx, dy = y - cy;
      int r = 40 + x * 150 / width + (index * 37) % 60, g = 60 + y * 140 / height, b = 200 - y * 120 / height;
      if (dx * dx + dy * dy < radius * radius) {
        r = 220 - (dx & 63);
        g = 150 + (dy & 31);
        b = 60;
      }
      unsigned char* p = row + static_cast<std::size_t>(x) * 3;
      p[0] = static_cast<unsigned char>(std::clamp(r + noise, 0, 255));
      p[1] = static_cast<unsigned char>(std::clamp(g + noise, 0, 255));
      p[2] = static_cast<unsigned char>(std::clamp(b + noise, 0, 255));
    }
  }
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  std::vector<std::uint8_t> out;
  if (tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, quality, 0) == 0)
    out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  return out;
}

// Makes each of paths that does not exist yet, on every core: make(i, handle) gives the bytes
// of paths[i], written under a temporary name and renamed, so an interrupted run leaves no half
// photo behind. The number made; -1 when one could not be made or written.
inline int MakeMissingPhotos(const std::vector<std::string>& paths,
                             const std::function<std::vector<std::uint8_t>(std::size_t, tjhandle)>& make) {
  std::atomic<std::size_t> next{0};
  std::atomic<int> made{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    tjhandle handle = tjInitCompress();
    for (std::size_t i = next++; i < paths.size(); i = next++) {
      const std::string& path = paths[i];
      if (std::filesystem::exists(path))
        continue;
      const std::vector<std::uint8_t> jpeg = make(i, handle);
      const std::string temp = path + ".part";
      std::ofstream(temp, std::ios::binary)
          .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
      std::error_code error;
      std::filesystem::rename(temp, path, error);
      if (jpeg.empty() || error)
        failed = true;
      ++made;
    }
    tjDestroy(handle);
  };
  {
    std::vector<std::jthread> pool;
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
      pool.emplace_back(work);
    work();
  }
  return failed ? -1 : made.load();
}
