/* Surrogate methods: what each keeps (sizes, weights, item occurrences,
   columns), that they change the data, that a restart repeats a run, and
   that only the first call allocates. */
#include "patspec/surrogates.h"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "patspec/patspec_support.h"
#include "util/alloc.h"

namespace {

using pspt::tracts;

/* occurrences (number of transactions) per item code */
std::map<int, int> occurrences(const std::vector<std::vector<int>> &ts)
{
  std::map<int, int> m;
  for (auto &t : ts) for (int i : t) m[i]++;
  return m;
}

std::vector<int> sizes(const std::vector<std::vector<int>> &ts)
{
  std::vector<int> s;
  for (auto &t : ts) s.push_back((int)t.size());
  return s;
}

std::vector<int> weights(const TransactionBag *bag)
{
  std::vector<int> w;
  for (int k = 0; k < tbg_cnt(bag); k++) w.push_back(ta_wgt(tbg_tract(bag, k)));
  return w;
}

bool no_repeats(const std::vector<std::vector<int>> &ts)
{
  for (auto t : ts) {
    std::sort(t.begin(), t.end());
    if (std::adjacent_find(t.begin(), t.end()) != t.end()) return false;
  }
  return true;
}

ref::DataSet data(uint64_t seed)
{
  ref::GenParams gp;
  gp.nitems = 12; gp.ntracts = 40; gp.maxwgt = 3; gp.pempty = 0.05;
  return ref::random_data(seed, gp);
}

/* Swap surrogates keep the occurrences of every item exactly, random ones
   come close; both keep sizes and weights, never repeat an item in a
   transaction, change the data, and leave the source as it was. */
TEST(Surrogates, SwapAndRandomKeepSizesWeightsAndOccurrences)
{
  for (int m : {SUR_SWAP, SUR_RANDOM}) {
    int changed = 0;
    long long dev = 0, total = 0;
    for (uint64_t seed = 1; seed <= 40; seed++) {
      ref::DataSet d = data(seed);
      TransactionBag *src = ref::make_bag(d);
      RandomGenerator *rng = rng_create((int)seed);
      auto before = tracts(src);
      auto want = occurrences(before);
      TransactionBag *dst = nullptr;
      for (int round = 0; round < 3; round++) {
        dst = sur_tab[m](src, rng, dst);
        ASSERT_NE(dst, nullptr);
        auto after = tracts(dst);
        std::string ctx = "method " + std::to_string(m) + " seed " + std::to_string(seed);
        ASSERT_EQ(sizes(after), sizes(before)) << ctx;
        ASSERT_EQ(weights(dst), weights(src)) << ctx;
        ASSERT_EQ(tbg_wgt(dst), tbg_wgt(src)) << ctx;
        ASSERT_TRUE(no_repeats(after)) << ctx;
        auto got = occurrences(after);
        if (m == SUR_SWAP) { ASSERT_EQ(got, want) << ctx; }
        for (auto [i, c] : want) { dev += std::abs(got[i] - c); total += c; }
        changed += (after != before);
      }
      EXPECT_EQ(tracts(src), before);   /* the source is only read */
      tbg_delete(dst, 0); rng_delete(rng); tbg_delete(src, 1);
    }
    EXPECT_GT(changed, 100) << "method " << m;
    EXPECT_LT(dev, total / 10) << "method " << m;   /* random: the correction does most */
  }
}

TEST(Surrogates, ShuffleKeepsEveryColumn)
{
  ref::DataSet d;                       /* a table: column j holds 10j .. 10j+3 */
  for (int t = 0; t < 30; t++) {
    d.tracts.push_back({(t * 7) % 4, 10 + (t * 5) % 4, 20 + (t * 3) % 4});
    d.wgts.push_back(1 + t % 2);
  }
  TransactionBag *src = ref::make_bag(d);
  RandomGenerator *rng = rng_create(3);
  TransactionBag *dst = tbg_shuffle(src, rng, nullptr);
  ASSERT_NE(dst, nullptr);
  auto a = tracts(src), b = tracts(dst);
  EXPECT_NE(a, b);
  for (int j = 0; j < 3; j++) {
    std::multiset<int> ca, cb;
    for (int k = 0; k < (int)a.size(); k++) { ca.insert(a[k][j]); cb.insert(b[k][j]); }
    EXPECT_EQ(ca, cb) << "column " << j;
  }
  tbg_delete(dst, 0); rng_delete(rng); tbg_delete(src, 1);
}

TEST(Surrogates, RestartRepeatsARunAndOnlyTheFirstCallAllocates)
{
  ref::DataSet d = data(11);
  TransactionBag *src = ref::make_bag(d);
  for (int m = 0; m < 4; m++) {
    if (m == SUR_SHUFFLE) continue;     /* (the data is no table) */
    RandomGenerator *rng = rng_create(9);
    TransactionBag *dst = sur_tab[m](src, rng, nullptr);
    ASSERT_NE(dst, nullptr);
    std::vector<std::vector<std::vector<int>>> runs[2];
    for (int r = 0; r < 2; r++) {
      rng_seed(rng, 42);
      sur_restart(dst);
      tv_alloc_failat(0);
      for (int k = 0; k < 4; k++) {
        ASSERT_EQ(sur_tab[m](src, rng, dst), dst);
        runs[r].push_back(tracts(dst));
      }
      EXPECT_EQ(tv_alloc_requests(), 0) << "method " << m;
    }
    EXPECT_EQ(runs[0], runs[1]) << "method " << m;
    tbg_delete(dst, 0); rng_delete(rng);
  }
  tbg_delete(src, 1);
}

TEST(Surrogates, AllocationFailureFreesWhatTheCallCreated)
{
  ref::DataSet d = data(5);
  TransactionBag *src = ref::make_bag(d);
  RandomGenerator *rng = rng_create(1);
  for (int m = 0; m < 3; m++) {
    for (long n = 1; ; n++) {
      long live = tv_alloc_live();
      tv_alloc_failat(n);
      TransactionBag *dst = sur_tab[m](src, rng, nullptr);
      bool failed = tv_alloc_failed();
      tv_alloc_failat(0);
      if (!failed) { ASSERT_NE(dst, nullptr); tbg_delete(dst, 0); break; }
      ASSERT_EQ(dst, nullptr) << "method " << m << " failure " << n;
      ASSERT_EQ(tv_alloc_live(), live) << "method " << m << " failure " << n;
    }
  }
  rng_delete(rng);
  tbg_delete(src, 1);
}

}  // namespace
