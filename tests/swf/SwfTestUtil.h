#pragma once

#include "TempDir.h"
#include "swf/SwfTag.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class CSwfMovie;

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFileBytes(const std::string& path);
// The complete bytes one tag writes.
Bytes TagBytes(CSwfTag& tag);
// Bytes [from, from + count) of a byte string, clipped to its end.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count);

// A folder for the files of a writer test.
class SwfTest : public ::testing::Test {
protected:
  // Saves the movie under the given name and returns the file's bytes.
  Bytes SaveMovie(CSwfMovie& movie, const std::string& name = "movie.swf");
  std::string PathOf(const std::string& name) const { return m_dir.Path(name); }

  CTempDir m_dir;
};
