/* Spectrum generation: identity surrogates reproduce the spectrum of the
   data (agreement with the reference miner), surrogates keep the weights,
   the result does not depend on the number of threads, and abort and
   allocation failures end a threaded run cleanly. */
#include "patspec/fpgpsp.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "patspec/patspec_support.h"
#include "reference/reference.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using pspt::Gen;
using pspt::genpsp;

ref::Spectrum times(ref::Spectrum s, uint64_t k)
{
  for (auto &c : s) c.second *= k;
  return s;
}

TEST(Genpsp, IdentitySurrogatesGiveTheSpectrumOfTheData)
{
  const int targets[] = {ref::FREQUENT, ref::CLOSED, ref::MAXIMAL};
  for (uint64_t seed = 1; seed <= 300 / pspt::SCALE; seed++) {
    for (int target : targets) {
      ref::Case c = ref::random_case(seed, target);
      ref::Params p;                    /* genpsp has no maximum support or border */
      p.target = target; p.supp = c.params.supp;
      p.zmin = c.params.zmin; p.zmax = c.params.zmax;
      ref::Spectrum want = ref::spectrum(ref::mine(c.data, p));
      Gen g;
      g.target = target; g.supp = p.supp; g.zmin = p.zmin; g.zmax = p.zmax;
      g.cnt = 1 + seed % 3; g.threads = 1 + seed % 4;
      int err = 0;
      bool null = false;
      ref::Spectrum got = genpsp(c.data, g, &err, &null);
      std::string ctx = ref::context(seed, c.data, p) + " cnt " + std::to_string(g.cnt) +
                        " threads " + std::to_string(g.threads);
      if (null) {                       /* only when no item is frequent */
        ASSERT_EQ(err, -15) << ctx;
        for (auto &s : want) ASSERT_EQ(s.first.first, 0) << ctx;
        continue;
      }
      ASSERT_TRUE(ref::same_spectrum(got, times(want, (uint64_t)g.cnt), ctx));
    }
  }
}

/* Shuffle surrogates of a table with one varying column are the data again
   (as a multiset of transactions): their spectrum is the data's, although
   the shuffle path mines items that were never recoded (infrequent ones
   included, in order of appearance). */
TEST(Genpsp, ShuffleOfOneVaryingColumnGivesTheSpectrumOfTheData)
{
  for (uint64_t seed = 1; seed <= 40; seed++) {
    ref::Rng rng(seed);
    ref::DataSet d;
    int n = rng.range(2, 30);
    for (int t = 0; t < n; t++) {
      d.tracts.push_back({100 + rng.below(6) * rng.below(3), -7, 55});
      d.wgts.push_back(rng.below(4) ? 1 : 0);   /* (a weight moves with its row) */
    }
    for (int target : {ref::FREQUENT, ref::CLOSED, ref::MAXIMAL}) {
      ref::Params p;
      p.target = target; p.supp = -rng.range(1, 6); p.zmin = rng.range(0, 2);
      Gen g;
      g.target = target; g.supp = p.supp; g.zmin = p.zmin; g.surr = SUR_SHUFFLE;
      g.cnt = 3; g.threads = 2;
      ref::Spectrum want = times(ref::spectrum(ref::mine(d, p)), 3);
      bool null = false;
      ref::Spectrum got = genpsp(d, g, nullptr, &null);
      if (null) {                       /* no frequent item: at most the empty set */
        for (auto &c : want) ASSERT_EQ(c.first.first, 0);
        continue;
      }
      ASSERT_TRUE(ref::same_spectrum(got, want, ref::context(seed, d, p)));
    }
  }
}

/* {1,2} a hundred times, once as a hundred transactions, once partly as
   one transaction of weight 60.  Random and swap surrogates of it can only
   be the data again, so the pair is frequent in every one of them, with
   support 100, however the data is given. */
TEST(Genpsp, SurrogatesCarryTheWeightsOfTheData)
{
  ref::DataSet unit, weighted;
  for (int k = 0; k < 100; k++) { unit.tracts.push_back({1, 2}); unit.wgts.push_back(1); }
  weighted.tracts.push_back({2, 1}); weighted.wgts.push_back(60);
  for (int k = 0; k < 40; k++) { weighted.tracts.push_back({1, 2}); weighted.wgts.push_back(1); }
  for (const ref::DataSet *d : {&unit, &weighted})
    for (int surr : {SUR_RANDOM, SUR_SWAP})
      for (int threads : {1, 3}) {
        Gen g;
        g.surr = surr; g.supp = 40; g.cnt = 10; g.threads = threads;
        ref::Spectrum want = {{{1, 100}, 20}, {{2, 100}, 10}};
        EXPECT_EQ(genpsp(*d, g), want) << "method " << surr << " threads " << threads
                                       << (d == &unit ? " unit" : " weighted");
      }
}

ref::DataSet medium(uint64_t seed)
{
  ref::GenParams gp;
  gp.nitems = 14; gp.ntracts = 60; gp.maxwgt = 2; gp.pzero = 0.05;
  return ref::random_data(seed, gp);
}

TEST(Genpsp, SameSeedSameSpectrumForEveryThreadCount)
{
  ref::DataSet d = medium(3);
  ref::DataSet table;
  for (int t = 0; t < 50; t++)
    table.tracts.push_back({(t * 7) % 5, 10 + (t * 3) % 4, 20 + (t * 11) % 3, 30 + t % 2});
  table.wgts.assign(50, 1);
  for (int surr : {SUR_RANDOM, SUR_SWAP, SUR_SHUFFLE}) {
    Gen g;
    g.surr = surr; g.supp = (surr == SUR_SHUFFLE) ? 8 : 6; g.cnt = 37; g.seed = 11;
    g.target = (surr == SUR_SWAP) ? ref::CLOSED : ref::FREQUENT;
    const ref::DataSet &data = (surr == SUR_SHUFFLE) ? table : d;
    g.threads = 1;
    ref::Spectrum one = genpsp(data, g);
    ASSERT_FALSE(one.empty());
    for (int t : {2, 4, 8}) {
      g.threads = t;
      EXPECT_EQ(genpsp(data, g), one) << "method " << surr << " threads " << t;
    }
    g.threads = 4; g.seed = 12;
    EXPECT_NE(genpsp(data, g), one) << "method " << surr << ": another seed";
  }
}

TEST(Genpsp, NoDataSetsGiveAnEmptySpectrum)
{
  Gen g;
  g.surr = SUR_RANDOM; g.cnt = 0; g.threads = 4;
  int err = 1;
  bool null = true;
  EXPECT_TRUE(genpsp(medium(1), g, &err, &null).empty());
  EXPECT_FALSE(null);
  EXPECT_EQ(err, 0);
}

TEST(Genpsp, ProgressRunsOnTheCallingThreadAndEndsWithTheCount)
{
  struct P { std::thread::id caller; bool foreign = false; long long last = 0; bool up = true; };
  P p;
  p.caller = std::this_thread::get_id();
  ref::DataSet d = medium(4);
  for (int threads : {1, 4}) {
    p.last = 0;
    TransactionBag *bag = ref::make_bag(d);
    PatternSpectrum *psp = fpg_genpsp(bag, 0, 1, INT_MAX, 0, 383, 5, 40, SUR_SWAP, 3,
                                      threads, [](long long n, void *data) {
      auto *q = static_cast<P*>(data);
      if (std::this_thread::get_id() != q->caller) q->foreign = true;
      if (n <= q->last) q->up = false;
      q->last = n;
    }, &p, nullptr);
    ASSERT_NE(psp, nullptr);
    EXPECT_FALSE(p.foreign);
    EXPECT_TRUE(p.up);
    EXPECT_EQ(p.last, 40);
    psp_delete(psp);
    tbg_delete(bag, 1);
  }
}

TEST(Genpsp, AbortStopsEveryWorkerPromptly)
{
  ref::GenParams gp;
  gp.nitems = 30; gp.ntracts = 400; gp.maxwgt = 1; gp.pempty = 0;
  ref::DataSet d = ref::random_data(77, gp);
  long live = tv_alloc_live();
  TransactionBag *bag = ref::make_bag(d);
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sig_abort(1);
  });
  auto t0 = std::chrono::steady_clock::now();
  int err = 0;
  PatternSpectrum *psp = fpg_genpsp(bag, 0, 1, INT_MAX, 0, 383, -2, 1000000, SUR_SWAP,
                                    1, 4, nullptr, nullptr, &err);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - t0).count();
  stopper.join();
  EXPECT_EQ(psp, nullptr);
  EXPECT_EQ(err, -1);
  EXPECT_TRUE(sig_aborted());
  sig_abort(0);
  EXPECT_LT(ms, 100 + 1500);
  tbg_delete(bag, 1);
  EXPECT_EQ(tv_alloc_live(), live);
}

TEST(Genpsp, AllocationFailureInAnyWorkerFailsTheCallAndFreesEverything)
{
  ref::DataSet d = medium(8);
  for (int threads : {1, 4}) {
    int failures = 0;
    for (long n = 1; n < 100000; n++) {
      long live = tv_alloc_live();
      TransactionBag *bag = ref::make_bag(d);
      tv_alloc_failat(n);
      int err = 0;
      PatternSpectrum *psp = fpg_genpsp(bag, 0, 1, INT_MAX, 0, 383, 10, 12, SUR_RANDOM, 5,
                                        threads, nullptr, nullptr, &err);
      bool failed = tv_alloc_failed();
      tv_alloc_failat(0);
      if (psp) psp_delete(psp);
      else { ASSERT_TRUE(failed); ASSERT_EQ(err, -1); failures++; }
      tbg_delete(bag, 1);
      ASSERT_EQ(tv_alloc_live(), live) << "threads " << threads << " failure " << n;
      if (!failed) break;
    }
    EXPECT_GT(failures, 10) << "threads " << threads;
  }
}

}  // namespace
