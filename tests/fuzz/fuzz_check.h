// An invariant of a fuzz target: a break stops the run with the input saved, as a crash does.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                         \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__,   \
                   #condition);                                                       \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)
