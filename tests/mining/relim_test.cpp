/* RElim: agreement with the reference miners (exact and fault-tolerant)
   for every variant, target and mode, fixtures with known faults, real data
   counts, abort and allocation failures. */
#include "mining/relim.h"

#include <climits>

#include <gtest/gtest.h>

#include "mining/samrelim.h"

namespace {

using namespace samrelim;
using ref::DataSet;

TEST(Relim, AgreesWithReferenceOnRandomData) {
  /* lists (0, 4 and other codes) and the tree (1); sort thresholds from
     never to always */
  exact_sweep(RELIM, { 0, 1, 4, -1 }, { -1, 0, 2, INT_MAX });
}

TEST(Relim, MachineAgreesWithReferenceOnWideData) { wide_sweep(RELIM, { 0, 1 }); }

TEST(Relim, FaultTolerantAgreesWithReference) { ft_sweep(RELIM); }

TEST(Relim, FixturesAgreeInEveryVariantAndMode) {
  struct Case { const char *name; DataSet d; Job j; } cases[] = {
    /* a support of 0 % must not admit the item of a weight-0 transaction */
    { "zero support, zero weight", fixture({{1}, {2}}, {1, 0}), job(RELIM, 0, 0, 0) },
    /* {c, a}, {c} (2), {b, a}: eliminating c adds 1 to a, no element */
    { "elimination", fixture({{3, 1}, {3}, {2, 1}}, {1, 2, 1}), job(RELIM, ref::FREQUENT, -1, 0) },
    { "single items", fixture({{1}, {2}, {2}, {3}}), job(RELIM, ref::CLOSED, -1, 0) },
    { "maximum size 1", fixture({{1, 2, 3}, {1, 2}, {2, 3}}), job(RELIM, ref::FREQUENT, -1, 1, 1) },
    { "weight 0 beside a perfect extension", fixture({{1, 2}, {2}, {1, 2, 3}}, {2, 0, 1}),
      job(RELIM, ref::CLOSED, -1, 0) },
    { "total below support", fixture({{1, 2}}, {2}), job(RELIM, ref::FREQUENT, -3, 0) },
    { "maximal beyond zmax", fixture({{1, 2, 3}, {1, 2, 3}, {1, 2}}), job(RELIM, ref::MAXIMAL, -2, 1, 2) },
    /* ten items, all packed: the machine gets everything at once */
    { "ten packed items", fixture({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 3, 5, 7, 9}, {2, 4}}),
      job(RELIM, ref::CLOSED, -1, 0) },
  };
  for (auto &c : cases)
    for (int variant : { 0, 1, 4 })
      for (int mode : { 0, 0x20, 0x3f, 0x1000 }) {
        c.j.variant = variant; c.j.mode = mode;
        EXPECT_TRUE(agrees(c.d, c.j, c.name));
      }
}

/* Thirty items, sixteen packed: the lists reach the machine once only
   packed items remain, in every conditional database. */
TEST(Relim, MachineTakesThePackedItems) {
  std::vector<std::vector<int>> t;
  for (int k = 0; k < 80; k++) {
    std::vector<int> tr = { 100 };
    for (int i = 0; i < 30; i++) if ((k * 7 + i * 3) % 5 < 2) tr.push_back(i);
    t.push_back(tr);
  }
  DataSet d = fixture(t);
  for (int target : TARGETS) {
    Job j = job(RELIM, target, -10);
    Outcome want = mine(d, j);
    ASSERT_EQ(want.rc, 0);
    for (int mode : { 0x1f, 0x3f, 0x01 }) {
      j.mode = mode;
      Outcome o = mine(d, j);
      ASSERT_EQ(o.rc, 0);
      EXPECT_TRUE(ref::same_sets(o.plain(), want.plain(), j.str()));
    }
  }
}

/* The pre-formatted support texts of the reporter stay bounded: a single
   transaction of weight 10^9 is valid input. */
TEST(Relim, HeavyTransactionNeedsNoSupportTexts) {
  Job j = job(RELIM, ref::FREQUENT, -1);
  j.mode = RELIM_PREFMT | RELIM_PERFECT | RELIM_FIM16;
  Outcome o = mine(fixture({{1, 2}}, {1000000000}), j);
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.sets.size(), 3u);
}

TEST(Relim, NormalisesParameters) {
  RelimMiner *rm = relim_create(6, 10, 100, -1, 1, 5, 7, 0, 30, 4, 0x25);
  ASSERT_NE(rm, nullptr);
  EXPECT_EQ(relim_target(rm), TARGET_MAXIMAL);
  EXPECT_EQ(relim_variant(rm), 4);          /* the lists */
  EXPECT_EQ(relim_mode(rm), 0x30);          /* any packing packs 16 items */
  EXPECT_EQ(rm->tnorm, t_min);
  relim_delete(rm, 0);
}

TEST(Relim, RealDataCounts) {
  for (int variant : { 0, 1 })
    for (int mode : { 0x20, 0x3f }) {
      count_real(RELIM, "mushroom.dat.gz", 10, TARGET_FREQUENT, variant, mode, 574431);
      count_real(RELIM, "mushroom.dat.gz", 10, TARGET_CLOSED,   variant, mode,   4885);
      count_real(RELIM, "mushroom.dat.gz", 10, TARGET_MAXIMAL,  variant, mode,    547);
    }
}

const Variant RUNS[] = { {0, 0x20, -1}, {0, 0x3f, -1}, {1, 0x3f, -1}, {0, 0x20, 0}, {0, 0, 0.3} };

TEST(Relim, AbortFlagStopsMining) { abort_check(RELIM, RUNS); }
TEST(Relim, AllocationFailuresFailCleanly) { alloc_sweep(RELIM, RUNS); }

}  // namespace
