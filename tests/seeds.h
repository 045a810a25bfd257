/* seeds.h: how many seeds a randomized test runs.  The sanitizer builds
   run every test case under their checks, but at a quarter of the seeds:
   a check finds a fault on the first data set that reaches it, and the
   release build keeps the full count for the rare shapes.  Test code only. */
#ifndef TARVO_TESTS_SEEDS_H
#define TARVO_TESTS_SEEDS_H

#include <cstdint>

namespace seeds {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr uint64_t DIVISOR = 4;
#else
constexpr uint64_t DIVISOR = 1;
#endif

/* the number of seeds of a loop that runs n in the release build */
constexpr uint64_t count(uint64_t n) { return n / DIVISOR > 0 ? n / DIVISOR : 1; }

}  // namespace seeds

#endif
