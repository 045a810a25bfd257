/* randdata.h: seeded random transaction data for the agreement tests.

   A DataSet is what a Java caller hands over: transactions as lists of item
   values (any int, negative ones included), one integer weight per
   transaction and an optional item appearance table.  random_data() builds
   one from a seed and a few shape parameters; the same seed and parameters
   always give the same data set, on every platform (own generator, no
   std distributions).  The data is deliberately awkward: item values that
   are neither 0..n-1 nor in frequency order, skewed item frequencies,
   duplicate transactions with their items in another order, empty
   transactions, weights of 0.

   Test code only: std containers throughout. */
#ifndef TARVO_TESTS_RANDDATA_H
#define TARVO_TESTS_RANDDATA_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ref {

/* splitmix64: small, fast, identical everywhere */
struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed) {}
  uint64_t next();
  int below(int n);               /* uniform in [0, n), n > 0 */
  int range(int lo, int hi);      /* uniform in [lo, hi] */
  double uniform();               /* uniform in [0, 1) */
  bool chance(double p) { return uniform() < p; }
};

/* Item appearance codes, as the item base knows them. */
enum Appearance { APP_IGNORE = 0, APP_BODY = 1, APP_HEAD = 2, APP_BOTH = 3 };

struct DataSet {
  std::vector<std::vector<int>> tracts;  /* item values, distinct within a
                                            transaction unless repeats were
                                            asked for; order is arbitrary */
  std::vector<int> wgts;                 /* one weight (>= 0) per transaction */
  std::map<int, int> appear;             /* item value -> appearance code */
  int default_appear = APP_BOTH;         /* for items not in appear */

  int total() const;                     /* sum of the weights */
  int appearance(int item) const;
  std::vector<int> items() const;        /* distinct item values, ascending */
  std::string str() const;               /* readable dump for failure messages */
};

struct GenParams {
  int nitems = 8;          /* number of distinct item values drawn from */
  int ntracts = 12;        /* number of transactions */
  int maxwgt = 3;          /* weights 1..maxwgt; 1 gives unit weights */
  double pzero = 0.1;      /* probability of weight 0 (if maxwgt > 1) */
  double pempty = 0.1;     /* probability of an empty transaction */
  double pdup = 0.2;       /* probability of repeating an earlier transaction */
  double prepeat = 0.0;    /* probability of an item occurring twice in a
                              transaction (the Java layer drops repeats) */
  bool negative = true;    /* item values may be negative */
  double pappear = 0.0;    /* probability that an item gets a random
                              appearance code other than 3 */
};

DataSet random_data(uint64_t seed, const GenParams &gp = GenParams());

/* A random shape for seed-driven sweeps: mostly at least half the given
   numbers of items and transactions, sometimes anything from 1 item and 0
   transactions; unit or small weights, sometimes no empty transactions. */
GenParams random_shape(Rng &rng, int maxitems = 10, int maxtracts = 16);

}  // namespace ref

#endif
