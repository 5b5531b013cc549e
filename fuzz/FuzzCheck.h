#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant that must hold for every input; a broken one ends the run as a crash.
#define Check(condition)                                                                                     \
  do {                                                                                                       \
    if (!(condition)) {                                                                                      \
      std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                                   \
      std::abort();                                                                                          \
    }                                                                                                        \
  } while (false)
