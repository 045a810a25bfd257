/* Carpenter: agreement with the reference miner on random and wide data
   for both variants, every target code and mode, the faults the first
   version had, the variant choice, normalisation, abort and allocation
   failures. */
#include "mining/carpenter.h"

#include <gtest/gtest.h>

#include "mining/wide.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using namespace wide;

int random_mode(ref::Rng &rng)
{
  int mode = 0;
  if (rng.chance(0.6)) mode |= CARP_PERFECT;
  if (rng.chance(0.4)) mode |= CARP_MAXONLY;
  if (rng.chance(0.3)) mode |= CARP_COLLATE;
  if (rng.chance(0.6)) mode |= CARP_REDUCE;
  if (rng.chance(0.2)) mode |= CARP_PREFMT;
  return mode;
}

TEST(Carpenter, AgreesWithReferenceOnRandomData) {
  sweep(CARPENTER, 1, 400, false, { CARP_AUTO, CARP_TABLE, CARP_TIDLIST }, random_mode);
}

TEST(Carpenter, AgreesWithReferenceOnWideData) {
  sweep(CARPENTER, 5000, 120, true, { CARP_TABLE, CARP_TIDLIST }, random_mode);
}

/* More than a thousand rows: the search runs on a thread of its own with
   a stack for one level per row. */
TEST(Carpenter, ManyRowsAgreeWithReference) {
  for (uint64_t seed : { 11u, 12u }) {
    ref::GenParams gp;
    gp.nitems = 9; gp.ntracts = 1500; gp.maxwgt = (seed == 11) ? 1 : 3;
    DataSet d = ref::random_data(seed, gp);
    for (int target : { ref::CLOSED, ref::MAXIMAL }) {
      Job j = job(CARPENTER, target, 5, 1);
      std::vector<ISet> want = expected(d, j);
      for (int variant : { CARP_TABLE, CARP_TIDLIST })
        for (int mode : { CARP_PERFECT, CARP_REDUCE }) {
          j.variant = variant; j.mode = mode;
          ASSERT_TRUE(agrees(d, j, "seed " + std::to_string(seed), &want));
        }
    }
  }
}

/* every variant and mode word on fixtures that broke miners */
TEST(Carpenter, FixturesAgreeInEveryVariantAndMode) {
  struct Case { const char *name; DataSet d; Job j; } cases[] = {
    /* the frequent {1,2,3} lies beyond zmax, yet {2} is not maximal */
    { "maximal beyond zmax", fixture({{1, 2, 3}, {2}}), job(CARPENTER, ref::MAXIMAL, -1, 1, 1) },
    { "closed beyond zmax", fixture({{1, 2, 3}, {1, 2, 3}, {2}}), job(CARPENTER, ref::CLOSED, -1, 1, 2) },
    /* merged rows of weight 2: {1,2} keeps its support 3 in both variants */
    { "merged rows", fixture({{1, 2, 3}, {1, 2}, {1, 2}}), job(CARPENTER, ref::CLOSED, -3) },
    { "weighted rows", fixture({{1, 2, 3}, {1, 2}}, {1, 2}), job(CARPENTER, ref::MAXIMAL, -3) },
    /* a support of 0 % must not let sets that occur nowhere through */
    { "zero support", fixture({{1, 2}}), job(CARPENTER, ref::CLOSED, 0) },
    { "zero support, maximal", fixture({{1}, {2}}), job(CARPENTER, ref::MAXIMAL, 0) },
    /* weight 0 is invisible, also when equal rows are not combined */
    { "weight 0", fixture({{1, 2}, {1}, {2}}, {1, 0, 0}), job(CARPENTER, ref::CLOSED, -1) },
    { "weight 0, maximal", fixture({{1, 2}, {1, 3}}, {1, 0}), job(CARPENTER, ref::MAXIMAL, -1) },
    { "two equal rows", fixture({{1, 2}, {2, 1}}), job(CARPENTER, ref::CLOSED, -2, 0) },
    { "empty transactions", fixture({{}, {1}, {}, {1, 2}}), job(CARPENTER, ref::CLOSED, -1, 0) },
    { "all shorter than zmin", fixture({{1, 2}, {1}, {2, 3}}), job(CARPENTER, ref::CLOSED, -1, 3) },
    { "total below support", fixture({{1, 2}}, {2}), job(CARPENTER, ref::CLOSED, -3, 0) },
    { "frequent maps to closed", fixture({{1, 2}, {1}, {1, 3}}), job(CARPENTER, ref::FREQUENT, -1, 0) },
  };
  for (auto &c : cases)
    for (int variant : { CARP_TABLE, CARP_TIDLIST })
      for (int mode : { 0, CARP_PERFECT, CARP_REDUCE, CARP_PERFECT | CARP_REDUCE,
                        CARP_MAXONLY | CARP_REDUCE, CARP_COLLATE | CARP_MAXONLY, 0xf0 }) {
        c.j.variant = variant; c.j.mode = mode;
        EXPECT_TRUE(agrees(c.d, c.j, c.name));
      }
}

TEST(Carpenter, NormalisesTargetVariantAndMode) {
  struct Case { int target, variant, mode; int t, v, m; } cases[] = {
    { 0, 1, 0x00, TARGET_CLOSED,  CARP_TABLE,   0x00 },
    { 4, 2, 0x40, TARGET_CLOSED,  CARP_TIDLIST, 0x00 },
    { 2, 2, 0x40, TARGET_MAXIMAL, CARP_TIDLIST, 0x50 },
    { 2, 0, 0x90, TARGET_MAXIMAL, CARP_AUTO,    0x90 },
    { 3, 7, 0x20, TARGET_MAXIMAL, CARP_AUTO,    0x20 },
  };
  for (const Case &c : cases) {
    CarpenterMiner *m = carp_create(c.target, 1, 5, 0, c.variant, c.mode, 10, 100, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(carp_target(m), c.t);
    EXPECT_EQ(carp_variant(m), c.v);
    EXPECT_EQ(carp_mode(m), c.m);
    carp_delete(m, 0);
  }
}

/* The automatic choice multiplies items and transactions in 64 bits: the
   lists above 1048576 table cells. */
TEST(Carpenter, AutomaticVariantByTableSize) {
  struct Case { int items, tracts, variant; } cases[] = {
    { 2000, 1000, CARP_TIDLIST }, { 1024, 1024, CARP_TABLE }, { 1025, 1024, CARP_TIDLIST },
  };
  for (const Case &c : cases) {
    DataSet d;
    for (int t = 0; t < c.tracts; t++) {
      d.tracts.push_back({});
      for (int i = t % 2; i < c.items; i += (t < 2) ? 2 : c.items) d.tracts.back().push_back(i);
    }
    d.wgts.assign(c.tracts, 1);
    CarpenterMiner *m = carp_create(TARGET_CLOSED, 1, INT_MAX, 0, CARP_AUTO, 0, -1, 100, 0);
    ASSERT_EQ(carp_data(m, ref::make_bag(d), 2), 0);
    EXPECT_EQ(carp_variant(m), c.variant) << c.items << " x " << c.tracts;
    carp_delete(m, 1);
  }
}

/* With the keep bit the repository outlives the mining run: the stored
   sets, their supports and the prefix lookup can be read. */
TEST(Carpenter, KeptRepositoryHoldsTheIntersections) {
  for (int variant : { CARP_TABLE, CARP_TIDLIST }) {
    Job j = job(CARPENTER, ref::CLOSED, -2);
    TransactionBag *bag = ref::make_bag(fixture({{1, 2}, {2, 1}, {1, 2, 3}, {3}}));
    CarpenterMiner *m = carp_create(TARGET_CLOSED, 1, INT_MAX, 0, variant,
                                    CARP_PERFECT | CARP_REDUCE | CARP_KEEP, -2, 100, 0);
    ASSERT_EQ(carp_data(m, bag, 2), 0);
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    ASSERT_EQ(carp_report(m, rep), 0);
    ASSERT_EQ(isr_setup(rep), 0);
    ASSERT_EQ(carp_mine(m), 0);
    RepositoryTree *t = carp_repo(m);
    ASSERT_NE(t, nullptr);
    /* codes by frequency: 1 and 2 (3 each) before 3 (2) */
    int c1 = 0, c2 = 1, c3 = 2;
    ItemBase *base = tbg_base(bag);
    if (ref::item_value(base, 0) == 2) std::swap(c1, c2);
    int both[] = { std::max(c1, c2), std::min(c1, c2) };
    EXPECT_EQ(rpt_get(t, both, 2), 3) << "variant " << variant;
    EXPECT_EQ(rpt_get(t, &c3, 1), 2);
    EXPECT_EQ(rpt_get(t, nullptr, 0), 4);
    int none[] = { c3, std::max(c1, c2) };
    EXPECT_EQ(rpt_get(t, none, 2), -1);
    EXPECT_EQ(isr_repcnt(rep), 2u);     /* {1,2}:3 and {3}:2 */
    carp_delete(m, 1);
  }
}

TEST(Carpenter, AbortFlagStopsMining) {
  for (int variant : { CARP_TABLE, CARP_TIDLIST })
    for (int target : { TARGET_CLOSED, TARGET_MAXIMAL }) {
      TransactionBag *bag = ref::make_bag(small_data());
      CarpenterMiner *m = carp_create(target, 0, INT_MAX, 0, variant, CARP_REDUCE, -1, 100, 0);
      ASSERT_EQ(carp_data(m, bag, 2), 0);
      ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
      ASSERT_EQ(carp_report(m, rep), 0);
      ASSERT_EQ(isr_setup(rep), 0);
      sig_abort(1);
      EXPECT_EQ(carp_mine(m), -1);
      sig_abort(0);
      EXPECT_EQ(isr_repcnt(rep), 0u);
      carp_delete(m, 1);
    }
}

TEST(Carpenter, AllocationFailuresFailCleanly) {
  DataSet d = small_data();
  for (int variant : { CARP_TABLE, CARP_TIDLIST })
    for (int target : { ref::CLOSED, ref::MAXIMAL })
      for (int mode : { CARP_PERFECT | CARP_REDUCE, CARP_MAXONLY | CARP_COLLATE | CARP_PREFMT }) {
        Job j = job(CARPENTER, target, -1, 0);
        j.variant = variant; j.mode = mode;
        sweep_allocations(d, j);
      }
}

}  // namespace
