/*
 * Turns files, single tags and saved movies into plain byte vectors, so that writer tests can
 * compare output directly.
 */
#include "SwfTestUtil.h"

#include "swf/SwfBuffer.h"
#include "swf/SwfMovie.h"

#include <fstream>
#include <iterator>

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes TagBytes(CSwfTag& tag) {
  CSwfBuffer out;
  tag.Write(out);
  return out.Flatten();
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  if (from >= bytes.size())
    return {};
  const std::size_t end = std::min(bytes.size(), from + count);
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

Bytes SwfTest::SaveMovie(CSwfMovie& movie, const std::string& name) {
  const std::string path = PathOf(name);
  // A failed save marks the test as failed without stopping it; a file that cannot be opened then
  // reads back as empty bytes.
  EXPECT_TRUE(movie.Save(path.c_str())) << path;
  return ReadFileBytes(path);
}
