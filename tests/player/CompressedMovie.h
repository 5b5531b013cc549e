#pragma once

#include "TestBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

// The same movie with everything after its first 8 bytes deflated, as "CWS".
inline TestBytes Compressed(const TestBytes& movie) {
  uLongf size = compressBound(static_cast<uLong>(movie.size()));
  TestBytes body(size);
  EXPECT_EQ(compress2(body.data(), &size, movie.data() + 8, static_cast<uLong>(movie.size() - 8), 9), Z_OK);
  TestBytes out(8 + size);
  std::copy(movie.begin(), movie.begin() + 8, out.begin());
  std::copy(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size), out.begin() + 8);
  out[0] = 'C';
  return out;
}
