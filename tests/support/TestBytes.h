#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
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

// Base64 (RFC 4648) decoded; characters outside the alphabet, padding included, are skipped.
inline std::string DecodeBase64(std::string_view text) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const std::size_t value = kDigits.find(c);
    if (value == std::string_view::npos)
      continue;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}
