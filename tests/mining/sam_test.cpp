/* SaM: agreement with the reference miners (exact and fault-tolerant) on
   random data for every variant, target and mode, the merges of the double
   source variant on large sources, fixtures with known faults, the
   t-norms, real data counts, abort and allocation failures. */
#include "mining/sam.h"

#include <cmath>
#include <cfloat>
#include <climits>

#include <gtest/gtest.h>

#include "mining/samrelim.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using namespace samrelim;
using ref::DataSet;

TEST(Sam, AgreesWithReferenceOnRandomData) {
  exact_sweep(SAM, { 0, 1, 2, 3, 4, 5, -1 }, { 0, 1, 3, 8192 });
}

TEST(Sam, MachineAgreesWithReferenceOnWideData) { wide_sweep(SAM, { 0, 1, 2, 3 }); }

/* Fault-tolerant mining for both insertion modes, every t-norm and mixed
   penalties; a data set without positive penalties mines exactly. */
TEST(Sam, FaultTolerantAgreesWithReference) { ft_sweep(SAM); }

/* The two sources of the double-source variant exceed the merge threshold
   (8192) and are merged while equal item lists combine. */
TEST(Sam, DoubleSourcesMergeLargeDatabases) {
  DataSet d;
  ref::Rng rng(99);
  for (int t = 0; t < 40000; t++) {
    std::vector<int> tr;
    for (int i = 0; i < 14; i++) if (rng.chance(i < 4 ? 0.7 : 0.35)) tr.push_back(i);
    d.tracts.push_back(tr);
    d.wgts.push_back(1 + rng.below(2));
  }
  for (int target : TARGETS)
    for (int merge : { 8192, 100 }) {
      Job j = job(SAM, target, 2);
      j.variant = SAM_DOUBLE; j.mode = SAM_PERFECT; j.arg = merge;
      EXPECT_TRUE(agrees(d, j, "large sources"));
    }
}

TEST(Sam, FixturesAgreeInEveryVariantAndMode) {
  struct Case { const char *name; DataSet d; Job j; } cases[] = {
    /* a support of 0 % must not admit the item of a weight-0 transaction */
    { "zero support, zero weight", fixture({{1}, {2}}, {1, 0}), job(SAM, 0, 0, 0) },
    { "weight 0 beside a perfect extension", fixture({{1, 2}, {2}, {1, 2, 3}}, {2, 0, 1}),
      job(SAM, ref::CLOSED, -1, 0) },
    /* {a, b} and {b}: after splitting a, one entry {b} of weight 3 */
    { "split and merge", fixture({{1, 2}, {2}, {2}}, {1, 1, 1}), job(SAM, ref::FREQUENT, -1) },
    { "items everywhere", fixture({{1, 2}, {2, 1}, {1, 2, 3}}), job(SAM, ref::FREQUENT, -1, 0) },
    { "total below support", fixture({{1, 2}}, {2}), job(SAM, ref::FREQUENT, -3, 0) },
    { "maximal beyond zmax", fixture({{1, 2, 3}, {1, 2, 3}, {1, 2}}), job(SAM, ref::MAXIMAL, -2, 1, 2) },
  };
  for (auto &c : cases)
    for (int variant = 0; variant <= 3; variant++)
      for (int mode : { 0, 0x20, 0x3f, 0x1000 }) {
        c.j.variant = variant; c.j.mode = mode;
        EXPECT_TRUE(agrees(c.d, c.j, c.name));
      }
}

/* Seventeen items, sixteen of them packed: the machine takes the
   databases once only packed items remain. */
TEST(Sam, MachineTakesThePackedItems) {
  std::vector<std::vector<int>> t;
  for (int k = 0; k < 60; k++) {
    std::vector<int> tr = { 100 };
    for (int i = 0; i < 17; i++) if ((k * 7 + i * 3) % 5 < 2) tr.push_back(i);
    t.push_back(tr);
  }
  DataSet d = fixture(t);
  for (int target : TARGETS)
    for (int variant = 0; variant <= 3; variant++) {
      Job j = job(SAM, target, -6);
      j.variant = variant; j.mode = 0x3f;
      Outcome o = mine(d, j);
      Job plain = j; plain.mode = 0;
      Outcome want = mine(d, plain);
      ASSERT_EQ(o.rc, 0);
      EXPECT_TRUE(ref::same_sets(o.plain(), want.plain(), j.str()));
    }
}

TEST(Sam, TNorms) {
  struct Case { int code; double a, b, want; } cases[] = {
    { T_NILP, 0.4, 0.6, 0 }, { T_NILP, 0.5, 0.6, 0.5 }, { T_LUKA, 0.3, 0.5, 0 },
    { T_LUKA, 0.8, 0.5, 0.3 }, { T_HAMA, 0, 0, 0 }, { T_HAMA, 0.5, 0.5, 1.0 / 3 },
    { T_MIN, 0.3, 0.2, 0.2 }, { T_PROD, 0.5, 0.4, 0.2 },
  };
  for (const Case &c : cases)
    EXPECT_NEAR(tnorms[c.code](c.a, c.b), c.want, 1e-15) << c.code << " " << c.a << " " << c.b;
}

TEST(Sam, NormalisesParameters) {
  struct Case { int target, variant, tnorm; int t, v; TNORM *tn; } cases[] = {
    { 4, 4, 9, TARGET_FREQUENT, SAM_OPTIM, t_min },
    { 8, 5, 2, TARGET_FREQUENT, SAM_BASIC, t_prod },
    { 3, -1, -1, TARGET_MAXIMAL, SAM_BASIC, t_min },
    { 1, 3, 4, TARGET_CLOSED, SAM_TREE, t_hama },
  };
  for (const Case &c : cases) {
    SamMiner *sam = sam_create(c.target, 10, 100, -1, 1, 5, c.tnorm, 0, 50, c.variant, 0);
    ASSERT_NE(sam, nullptr);
    EXPECT_EQ(sam_target(sam), c.t);
    EXPECT_EQ(sam_variant(sam), c.v);
    EXPECT_EQ(sam->tnorm, c.tn);
    EXPECT_EQ(sam->thresh, 0.5);
    sam_delete(sam, 0);
  }
}

/* Weighted support thresholds: percentages of the total weight without
   rounding, absolute values, and a positive value where the given one is
   not positive. */
TEST(Sam, WeightedSupportThreshold) {
  struct Case { double sins; int total; double want; } cases[] = {
    { 50, 9, 4.5 }, { -2.5, 9, 2.5 }, { 0, 9, DBL_MIN }, { 100, 0, DBL_MIN },
  };
  for (const Case &c : cases) {
    SamMiner *sam = sam_create(0, 0, c.sins, 0, 1, INT_MAX, 0, 0, 0, 0, 0);
    TransactionBag *bag = ref::make_bag(fixture({{1}}, {c.total}));
    sam_data(sam, bag, 2);
    EXPECT_EQ(sam_isup(sam), c.want) << c.sins;
    sam_delete(sam, 1);
  }
}

/* A single transaction of weight 10^9: the reporter pre-formats a bounded
   number of support texts, so valid input does not run out of memory. */
TEST(Sam, HeavyTransactionNeedsNoSupportTexts) {
  long live = tv_alloc_live();
  Job j = job(SAM, ref::FREQUENT, -1);
  j.mode = SAM_PREFMT | SAM_PERFECT;
  Outcome o = mine(fixture({{1, 2}}, {1000000000}), j);
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.sets.size(), 3u);
  EXPECT_EQ(tv_alloc_live(), live);
}

TEST(Sam, RealDataCounts) {
  for (int variant = 0; variant <= 3; variant++) {
    count_real(SAM, "mushroom.dat.gz", 10, TARGET_FREQUENT, variant, 0x3f, 574431);
    count_real(SAM, "mushroom.dat.gz", 10, TARGET_CLOSED,   variant, 0x3f,   4885);
    count_real(SAM, "mushroom.dat.gz", 10, TARGET_MAXIMAL,  variant, 0x3f,    547);
  }
}

/* the variants of the sweeps: exact ones, then both fault-tolerant modes */
const Variant RUNS[] = { {0, 0x20, -1}, {1, 0x3f, -1}, {2, 0x3f, -1}, {3, 0x3f, -1},
                         {0, 0x20, 0}, {0, 0, 0.3} };

TEST(Sam, AbortFlagStopsMining) { abort_check(SAM, RUNS); }
TEST(Sam, AllocationFailuresFailCleanly) { alloc_sweep(SAM, RUNS); }

}  // namespace
