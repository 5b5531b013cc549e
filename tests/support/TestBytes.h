#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

// Byte strings for tests: joined, read from and written to files.
using TestBytes = std::vector<std::uint8_t>;

inline TestBytes Concat(std::initializer_list<TestBytes> parts) {
  TestBytes out;
  for (const TestBytes& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The whole file; empty when it cannot be read.
inline TestBytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TestBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const TestBytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
