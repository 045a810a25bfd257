/* fuzz_bytes.h: the byte strings of the seeded random driver: length 0 to
   255 and the bytes from a splitmix64 generator of the seed, so that a seed
   names its case everywhere.  Test code only. */
#ifndef TARVO_TESTS_FUZZ_BYTES_H
#define TARVO_TESTS_FUZZ_BYTES_H

#include <cstdint>
#include <vector>

#include "reference/randdata.h"

namespace fuzz {

inline std::vector<uint8_t> seeded_bytes(uint64_t seed) {
  ref::Rng rng(seed * 0x9e3779b97f4a7c15ull + 1);
  std::vector<uint8_t> b(rng.below(256));
  for (uint8_t &x : b) x = static_cast<uint8_t>(rng.next() >> 56);
  return b;
}

}  // namespace fuzz

#endif
