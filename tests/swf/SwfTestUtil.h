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

// Every writer test starts numbering characters from 1 and has a folder for its files.
class SwfTest : public ::testing::Test {
protected:
  void SetUp() override { CSwfCharacter::ResetIdCounter(); }
  // Saves the movie under the given name and returns the file's bytes.
  Bytes SaveMovie(CSwfMovie& movie, const std::string& name = "movie.swf");
  std::string PathOf(const std::string& name) const { return m_dir.Path(name); }

  CTempDir m_dir;
};
