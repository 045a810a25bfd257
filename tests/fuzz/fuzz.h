/* fuzz.h: the differential fuzz check of the miners.

   fuzz_case turns a string of bytes into a data set and mining parameters
   (every byte string is a valid case; missing bytes read as 0), runs every
   miner of the table MINERS in every variant on it and compares each result
   with the brute-force reference.  Two drivers feed it: the seeded random
   driver (fuzz_test.cpp, a bounded run in the test suite, and the program
   tarvo_fuzz for long runs) and libFuzzer (tarvo_fuzz built with clang,
   `make fuzz`).

   A miner is one row of MINERS (fuzz_miners.cpp): its name, its number of
   variants, the targets it mines, and the five calls of its life cycle
   over a bag, the way its Java entry makes them.  A new miner adds a row;
   nothing else changes.  Test code only. */
#ifndef TARVO_TESTS_FUZZ_H
#define TARVO_TESTS_FUZZ_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "reference/reference.h"
#include "report/report.h"

namespace fuzz {

/* Target bits of a row: 1 << target code (0, 1, 2, 4, 8). */
constexpr unsigned ITEMSETS = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 4;
constexpr unsigned RULES = 1u << 8;

struct Miner {
  const char *name;
  int variants;              /* run with variant 0 .. variants - 1 */
  unsigned targets;          /* target bits it mines */
  bool smax;                 /* takes a maximum support (else 100 %) */
  /* the miner for the parameters, variant and mode bits (drawn from the
     bytes; the row maps them onto its own mode word); null: no memory */
  void *(*create)(const ref::Params &p, int variant, unsigned bits);
  int  (*data)(void *miner, TransactionBag *bag);     /* 0, -15, -1 */
  int  (*report)(void *miner, ItemSetReporter *rep);  /* 0, -1 */
  int  (*mine)(void *miner);                          /* 0, -1 */
  void (*destroy)(void *miner);                       /* with bag, reporter */
};

extern const Miner MINERS[];
extern const size_t NMINERS;

/* Runs every miner on the case of the bytes: empty when all agree with the
   reference, else a description (miner, variant, parameters, data, the
   smallest difference). */
std::string fuzz_case(const uint8_t *bytes, size_t size);

}  // namespace fuzz

#endif
