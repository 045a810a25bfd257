/* genpspx_test.cpp: spectra of block ranges (fpg_genpspx), as separate
   processes mine them: the ranges of any partition of the blocks add up to
   the whole run's spectrum, and a data set mined within a run gives
   what it gives alone. */
#include <gtest/gtest.h>

#include "patspec_support.h"
#include "reference/reference.h"

using namespace pspt;

namespace {

/* the spectrum of blocks first .. first + blks - 1; null → *null */
ref::Spectrum range(const ref::DataSet &d, const Gen &g, long long first, long long blks,
                    bool *null = nullptr)
{
  TransactionBag *bag = ref::make_bag(d);
  EXPECT_NE(bag, nullptr);
  int err = 1;
  PatternSpectrum *psp = fpg_genpspx(bag, g.target, g.zmin, g.zmax, 0, 383, g.supp, g.cnt,
                                     first, blks, g.surr, g.seed, g.threads, nullptr,
                                     nullptr, &err);
  if (null) *null = !psp;
  if (psp) EXPECT_EQ(err, 0);
  ref::Spectrum s = psp ? ref::spectrum(psp) : ref::Spectrum();
  if (psp) psp_delete(psp);
  tbg_delete(bag, 1);
  return s;
}

void add(ref::Spectrum &sum, const ref::Spectrum &s)
{
  for (auto &[cell, n] : s) sum[cell] += n;
}

}  // namespace

TEST(Genpspx, BlockCountsFollowTheBlockSize)
{
  struct { long long cnt, blks; } cases[] = {
    {-5, 0}, {0, 0}, {1, 1}, {63, 63}, {64, 64}, {128, 64}, {130, 65},
    {1024, 64}, {1025, 65}, {10000, 625}};
  for (auto c : cases) EXPECT_EQ(fpg_pspblks(c.cnt), c.blks) << "cnt " << c.cnt;
}

TEST(Genpspx, RangesOfAPartitionAddUpToTheWholeRun)
{
  ref::GenParams gp;
  gp.nitems = 12; gp.ntracts = 50; gp.maxwgt = 2; gp.pzero = 0.05;
  for (int surr : {SUR_RANDOM, SUR_SWAP}) {
    for (long long cnt : {5LL, 150LL}) {   /* blocks of 1 and of 2 data sets */
      ref::DataSet d = ref::random_data(40 + (int)cnt + surr, gp);
      Gen g;
      g.surr = surr; g.supp = 8; g.cnt = cnt; g.seed = 5; g.threads = 2;
      g.target = (cnt == 5) ? ref::FREQUENT : ref::MAXIMAL;
      ref::Spectrum whole = genpsp(d, g);
      ASSERT_FALSE(whole.empty());
      long long nb = fpg_pspblks(cnt);
      /* parts of 1, 2, 3 and 4 ranges, as an MPI run divides them; the
         last range asks for more blocks than exist (clamped) */
      for (int parts = 1; parts <= 4; parts++) {
        ref::Spectrum sum;
        for (int r = 0; r < parts; r++) {
          long long lo = r * nb / parts, hi = (r + 1) * nb / parts;
          add(sum, range(d, g, lo, (r == parts - 1) ? hi - lo + 7 : hi - lo));
        }
        EXPECT_EQ(sum, whole) << "method " << surr << " cnt " << cnt << " parts " << parts;
      }
    }
  }
}

TEST(Genpspx, EmptyRangesGiveEmptySpectra)
{
  ref::GenParams gp;
  gp.nitems = 10; gp.ntracts = 30;
  ref::DataSet d = ref::random_data(3, gp);
  Gen g;
  g.surr = SUR_SWAP; g.supp = 10; g.cnt = 20; g.threads = 4;
  struct { long long first, blks; } cases[] = {{0, 0}, {20, 5}, {99, 1}, {3, -2}};
  for (auto c : cases) {
    bool null = true;
    EXPECT_TRUE(range(d, g, c.first, c.blks, &null).empty()) << c.first << " " << c.blks;
    EXPECT_FALSE(null);
  }
}

/* One worker mines its data sets one after another with one reporter.  A
   random surrogate can hold an item in every transaction where the one
   before did not (or the other way round), so the perfect extensions of
   the empty set change from data set to data set: each data set must give
   in a run exactly what it gives mined alone (a block of one, a fresh
   reporter).  Small data sets with support 1 make such items common. */
TEST(Genpspx, EveryDataSetOfARunGivesWhatItGivesAlone)
{
  for (uint64_t seed = 1; seed <= 40 / SCALE; seed++) {
    for (int target : {ref::FREQUENT, ref::MAXIMAL}) {
      ref::Case c = ref::random_case(seed, target);
      Gen g;
      g.target = target; g.supp = -1; g.zmin = 2; g.cnt = 18;
      g.surr = SUR_RANDOM; g.seed = (int)seed; g.threads = 1;
      ASSERT_EQ(fpg_pspblks(g.cnt), g.cnt);    /* one data set per block */
      ref::Spectrum alone;
      for (long long b = 0; b < g.cnt; b++) add(alone, range(c.data, g, b, 1));
      EXPECT_EQ(genpsp(c.data, g), alone) << "seed " << seed << " target " << target;
    }
  }
}
