/* IsTa: agreement with the reference miner on random and wide data for
   both trees, every target code and mode, the worked examples of the
   intersection, the variant mapping, abort and allocation failures. */
#include "mining/ista.h"

#include <gtest/gtest.h>

#include "mining/wide.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using namespace wide;

int random_mode(ref::Rng &rng)
{
  int mode = 0;
  if (rng.chance(0.6)) mode |= ISTA_PRUNE;
  if (rng.chance(0.4)) mode |= ISTA_MAXONLY;
  if (rng.chance(0.2)) mode |= ISTA_PREFMT;
  return mode;
}

TEST(Ista, AgreesWithReferenceOnRandomData) {
  sweep(ISTA, 1, 400, false, { ISTA_PREFIX, ISTA_PATTERN, ISTA_AUTO }, random_mode);
}

TEST(Ista, AgreesWithReferenceOnWideData) {
  sweep(ISTA, 5000, 120, true, { ISTA_PREFIX, ISTA_PATTERN }, random_mode);
}

/* The periodic projection needs a support of at least 4 and 16
   transactions; larger data sets with high supports reach it often. */
TEST(Ista, ProjectionKeepsTheResult) {
  for (uint64_t seed = 7000; seed < 7000 + 60 / SCALE; seed++) {
    ref::Rng rng(seed);
    ref::GenParams gp = ref::random_shape(rng, 12, 60);
    gp.ntracts = rng.range(33, 60);
    DataSet d = ref::random_data(seed, gp);
    for (int target : { ref::CLOSED, ref::MAXIMAL }) {
      Job j = job(ISTA, target, -rng.range(4, 12), rng.range(0, 2));
      std::vector<ISet> want = expected(d, j);
      for (int variant : { ISTA_PREFIX, ISTA_PATTERN })
        for (int mode : { ISTA_PRUNE, ISTA_PRUNE | ISTA_MAXONLY }) {
          j.variant = variant; j.mode = mode;
          ASSERT_TRUE(agrees(d, j, ref::context(seed, d, j.p), &want));
        }
    }
  }
}

TEST(Ista, FixturesAgreeInEveryVariantAndMode) {
  struct Case { const char *name; DataSet d; Job j; } cases[] = {
    /* the frequent {1,2,3} lies beyond zmax, yet {2} is not maximal */
    { "maximal beyond zmax", fixture({{1, 2, 3}, {2}}), job(ISTA, ref::MAXIMAL, -1, 1, 1) },
    { "closed beyond zmax", fixture({{1, 2, 3}, {1, 2, 3}, {2}}), job(ISTA, ref::CLOSED, -1, 1, 2) },
    { "subset maximal", fixture({{1, 2, 3}, {1, 2}}), job(ISTA, ref::MAXIMAL, -1) },
    { "zero support", fixture({{1, 2}}), job(ISTA, ref::CLOSED, 0) },
    /* weight 0 is invisible: {1} of weight 0 would be stored as a set */
    { "weight 0", fixture({{1, 2}, {1}}, {1, 0}), job(ISTA, ref::CLOSED, -1) },
    { "weight 0, maximal", fixture({{1, 2}, {1, 3}}, {1, 0}), job(ISTA, ref::MAXIMAL, -1) },
    { "empty transactions", fixture({{}, {1}, {}, {1, 2}}), job(ISTA, ref::CLOSED, -1, 0) },
    { "all shorter than zmin", fixture({{1, 2}, {1}, {2, 3}}), job(ISTA, ref::CLOSED, -1, 3) },
    { "total below support", fixture({{1, 2}}, {2}), job(ISTA, ref::CLOSED, -3, 0) },
    /* {1,2} is reached from {1,2,3} and {1,2,4} in one step */
    { "two sources", fixture({{1, 2}, {1, 2, 3}, {1, 2, 4}}, {2, 1, 3}), job(ISTA, ref::CLOSED, -1) },
    /* runs split and rejoined: shared prefixes and suffixes */
    { "runs", fixture({{1, 2, 3, 4, 5}, {1, 2, 4, 5}, {2, 3, 4}, {1, 5}, {1, 2, 3, 4, 5}}),
      job(ISTA, ref::CLOSED, -1) },
  };
  for (auto &c : cases)
    for (int variant : { ISTA_PREFIX, ISTA_PATTERN })
      for (int mode : { 0, ISTA_PRUNE, ISTA_MAXONLY, ISTA_PRUNE | ISTA_MAXONLY }) {
        c.j.variant = variant; c.j.mode = mode;
        EXPECT_TRUE(agrees(c.d, c.j, c.name));
      }
}

TEST(Ista, NormalisesTargetAndVariant) {
  struct Case { int target, variant; int t, v; } cases[] = {
    { 0, ISTA_AUTO, TARGET_CLOSED, ISTA_PREFIX }, { 4, ISTA_PATTERN, TARGET_CLOSED, ISTA_PATTERN },
    { 3, ISTA_PREFIX, TARGET_MAXIMAL, ISTA_PREFIX }, { 2, 9, TARGET_MAXIMAL, ISTA_PREFIX },
  };
  for (const Case &c : cases) {
    IstaMiner *m = ista_create(c.target, 1, 5, 0, c.variant, 0, -1, 100, 0);
    ASSERT_EQ(ista_data(m, ref::make_bag(fixture({{1, 2}})), 2), 0);
    EXPECT_EQ(ista_target(m), c.t);
    EXPECT_EQ(ista_variant(m), c.v);
    ista_delete(m, 1);
  }
}

TEST(Ista, AbortFlagStopsMining) {
  for (int variant : { ISTA_PREFIX, ISTA_PATTERN }) {
    TransactionBag *bag = ref::make_bag(small_data());
    IstaMiner *m = ista_create(TARGET_CLOSED, 0, INT_MAX, 0, variant, ISTA_PRUNE, -1, 100, 0);
    ASSERT_EQ(ista_data(m, bag, 2), 0);
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    ASSERT_EQ(ista_report(m, rep), 0);
    ASSERT_EQ(isr_setup(rep), 0);
    sig_abort(1);
    EXPECT_EQ(ista_mine(m), -1);
    sig_abort(0);
    EXPECT_EQ(isr_repcnt(rep), 0u);
    ista_delete(m, 1);
  }
}

TEST(Ista, AllocationFailuresFailCleanly) {
  DataSet d = small_data();
  for (int variant : { ISTA_PREFIX, ISTA_PATTERN })
    for (int target : { ref::CLOSED, ref::MAXIMAL })
      for (int mode : { ISTA_PRUNE, ISTA_MAXONLY | ISTA_PREFMT }) {
        Job j = job(ISTA, target, -1, 0);
        j.variant = variant; j.mode = mode;
        sweep_allocations(d, j);
      }
}

}  // namespace
