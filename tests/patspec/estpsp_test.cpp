/* Spectrum estimation: the uniform model's closed form, weights, sizes
   that get no counts, long transactions, the dispersion factor, and the
   estimate against the average spectrum of mined random surrogates. */
#include "patspec/fpgpsp.h"

#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "patspec/patspec_support.h"
#include "reference/reference.h"
#include "util/alloc.h"

namespace {

struct Est {
  int zmin = 1, zmax = INT_MAX;
  uint64_t equiv = 1000;
  int smpls = 1000;
  double supp = -1, factor = 0;
  int seed = 1;
};

ref::Spectrum estimate(const ref::DataSet &d, const Est &e, int *err = nullptr)
{
  TransactionBag *bag = ref::make_bag(d);
  int r = 0;
  PatternSpectrum *psp = fpg_estpsp(bag, 0, e.zmin, e.zmax, e.equiv, e.smpls, e.supp,
                                    e.factor, e.seed, &r);
  if (err) *err = r;
  ref::Spectrum s = psp ? ref::spectrum(psp) : ref::Spectrum();
  if (psp) psp_delete(psp);
  tbg_delete(bag, 1);
  return s;
}

/* 100 transactions of two items over 10 items; with copies c, every
   c-th of them stands for itself and the c - 1 following ones (equal
   to it) by its weight */
ref::DataSet pairs(int copies = 1)
{
  ref::DataSet d;
  for (int k = 0; k < 100; k += copies) {
    int j = k / 2;                      /* 50 distinct pairs, each twice */
    int a = j % 10, b = (a + 1 + (j / 10) % 9) % 10;
    d.tracts.push_back({a, b});
    d.wgts.push_back(copies);
  }
  return d;
}

TEST(Estpsp, UniformModelIsPoissonWithTheMeanSupportOfAPair)
{
  Est e;
  ref::Spectrum s = estimate(pairs(), e);
  double lambda = 100.0 / 45;
  for (int supp = 1; supp <= 8; supp++) {
    double pois = std::exp(-lambda + supp * std::log(lambda) - std::lgamma(supp + 1.0));
    uint64_t want = (uint64_t)std::floor(1000 * 45 * pois + 0.5);
    EXPECT_EQ((s[{2, supp}]), want) << "support " << supp;
  }
  /* size 1: c(1) = 200 occurrences over 10 items, lambda 20 */
  EXPECT_GT((s[{1, 20}]), 0u);
  for (auto &c : s) EXPECT_LT(c.first.first, 10) << "no counts from the number of items up";
}

TEST(Estpsp, WeightsCountLikeRepeatedTransactions)
{
  for (double factor : {0.0, 1.0}) {
    Est e;
    e.factor = factor;
    ref::Spectrum unit = estimate(pairs(1), e), weighted = estimate(pairs(2), e);
    EXPECT_FALSE(unit.empty());
    EXPECT_EQ(weighted, unit) << "factor " << factor;
  }
}

TEST(Estpsp, SizeOneTransactionsGiveSizeOneCountsOnly)
{
  ref::DataSet d;
  for (int k = 0; k < 50; k++) { d.tracts.push_back({k % 5}); d.wgts.push_back(1); }
  for (double factor : {0.0, 1.0}) {
    Est e;
    e.factor = factor;
    ref::Spectrum s = estimate(d, e);
    ASSERT_FALSE(s.empty());
    for (auto &c : s) EXPECT_EQ(c.first.first, 1);
  }
}

TEST(Estpsp, LongTransactionsDoNotWrap)
{
  /* one transaction of all 70 items and a few short ones: c(35) is about
     1.1e20, beyond 64 bits */
  ref::DataSet d;
  std::vector<int> all;
  for (int i = 0; i < 70; i++) all.push_back(i);
  d.tracts.push_back(all); d.wgts.push_back(1);
  for (int k = 0; k < 20; k++) { d.tracts.push_back({k, k + 1}); d.wgts.push_back(1); }
  Est e;
  e.equiv = 1;
  ref::Spectrum s = estimate(d, e);
  /* lambda = 1 for the sets of the long transaction: the count at support 1
     is binomial(70, k) / e, saturated where it exceeds 64 bits */
  EXPECT_EQ((s[{35, 1}]), UINT64_MAX);
  EXPECT_NEAR((double)(s[{10, 1}]), 396704524216.0 * std::exp(-1.0), 1e4);
}

TEST(Estpsp, DispersionFactorsKeepProbabilitiesValid)
{
  ref::GenParams gp;
  gp.nitems = 12; gp.ntracts = 80; gp.maxwgt = 1;
  ref::DataSet d = ref::random_data(5, gp);
  for (double factor : {0.5, 1.0, 3.0, 50.0}) {
    Est e;
    e.factor = factor; e.smpls = 200;
    e.supp = 0;                         /* (counts as support 1) */
    int err = 1;
    ref::Spectrum s = estimate(d, e, &err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(s.empty()) << "factor " << factor;
    for (auto &c : s) {
      EXPECT_GE(c.first.second, 1) << "factor " << factor << ": no support 0";
      EXPECT_LT(c.second, (uint64_t)1e12) << "factor " << factor;
    }
  }
}

TEST(Estpsp, NoFrequentItemIsReported)
{
  ref::DataSet d;
  d.tracts = {{1}, {2}};
  d.wgts = {1, 1};
  Est e;
  e.supp = -5;
  int err = 0;
  EXPECT_TRUE(estimate(d, e, &err).empty());
  EXPECT_EQ(err, -15);
}

TEST(Estpsp, ConcurrentCallsWithOneSeedAgree)
{
  ref::DataSet d = pairs();
  Est e;
  e.factor = 1; e.smpls = 300;
  ref::Spectrum one = estimate(d, e), other[3];
  std::thread ts[3];
  for (int i = 0; i < 3; i++) ts[i] = std::thread([&, i] { other[i] = estimate(d, e); });
  for (auto &t : ts) t.join();
  for (auto &o : other) EXPECT_EQ(o, one);
}

TEST(Estpsp, AllocationFailureFreesEverything)
{
  ref::DataSet d = pairs();
  for (double factor : {0.0, 1.0})
    for (long n = 1; ; n++) {
      long live = tv_alloc_live();
      TransactionBag *bag = ref::make_bag(d);
      tv_alloc_failat(n);
      int err = 0;
      PatternSpectrum *psp = fpg_estpsp(bag, 0, 1, INT_MAX, 10, 50, -1, factor, 1, &err);
      bool failed = tv_alloc_failed();
      tv_alloc_failat(0);
      if (psp) psp_delete(psp); else ASSERT_EQ(err, -1);
      tbg_delete(bag, 1);
      ASSERT_EQ(tv_alloc_live(), live) << "failure " << n;
      if (!failed) { ASSERT_NE(psp, nullptr); break; }
    }
}

/* sum of the counts of one size at supports from smin on */
double mass(const ref::Spectrum &s, int size, int smin, double scale)
{
  double m = 0;
  for (auto &c : s)
    if (c.first.first == size && c.first.second >= smin) m += (double)c.second * scale;
  return m;
}

/* The estimate stands for the average spectrum of random surrogates: on a
   generated data set with skewed item frequencies the numbers of pairs and
   triples above the minimum support agree within a loose bound (fixed
   seeds, so the check cannot flake). */
TEST(Estpsp, EstimateMatchesTheAverageOfMinedRandomSurrogates)
{
  ref::DataSet d;
  ref::Rng rng(2024);
  for (int t = 0; t < 400; t++) {
    std::vector<int> items;
    int size = rng.range(2, 6);
    while ((int)items.size() < size) {
      int i = (int)(20 * rng.uniform() * rng.uniform());   /* skewed */
      if (std::find(items.begin(), items.end(), i) == items.end()) items.push_back(i);
    }
    d.tracts.push_back(items); d.wgts.push_back(1);
  }
  const int smin = 12;
  pspt::Gen g;
  g.surr = SUR_RANDOM; g.supp = -smin; g.cnt = 200 / pspt::SCALE; g.threads = 4; g.seed = 3;
  ref::Spectrum mined = pspt::genpsp(d, g);
  Est e;
  e.supp = -smin; e.factor = 1; e.smpls = 2000; e.equiv = 1000;
  ref::Spectrum est = estimate(d, e);
  for (int size : {2, 3}) {
    double m = mass(mined, size, smin, 1.0 / g.cnt), x = mass(est, size, smin, 1.0 / e.equiv);
    EXPECT_GT(m, 1) << "size " << size;
    EXPECT_GT(x, 0.6 * m) << "size " << size << ": estimate " << x << ", mined " << m;
    EXPECT_LT(x, 1.6 * m) << "size " << size << ": estimate " << x << ", mined " << m;
  }
}

}  // namespace
