/* fuzz_test.cpp: the seeded random driver of the differential fuzz check
   (fuzz.h) as a bounded test: byte strings from consecutive seeds, every
   miner of the table against the reference.  The long run is
   `make fuzz`. */
#include "fuzz/fuzz.h"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "fuzz/fuzz_bytes.h"

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr double SECONDS = 8;            /* the sanitizer build is slower */
#else
constexpr double SECONDS = 6;
#endif

TEST(Fuzz, MinersAgreeWithReferenceOnRandomBytes) {
  double limit = SECONDS;
  if (const char *s = std::getenv("TARVO_FUZZ_SECONDS")) limit = std::atof(s);
  auto start = std::chrono::steady_clock::now();
  uint64_t seed = 1;
  for (;; seed++) {
    std::vector<uint8_t> bytes = fuzz::seeded_bytes(seed);
    std::string err = fuzz::fuzz_case(bytes.data(), bytes.size());
    ASSERT_TRUE(err.empty()) << "seed " << seed << " (tarvo_fuzz --seed " << seed
                             << " repeats it)\n" << err;
    std::chrono::duration<double> t = std::chrono::steady_clock::now() - start;
    if (seed >= 200 && t.count() > limit) break;
  }
  std::cout << "fuzz: " << seed << " cases\n";
}

}  // namespace
