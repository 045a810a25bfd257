/* Accretion: agreement with the brute-force growth on random data for
   every statistic, one- and two-sided, maxext 1, 2, 3 and no limit, every
   target; each set once with its smallest p-value; maximal sets judged
   beyond zmax; creation defaults, abort, allocation failures. */
#include "mining/accretion.h"

#include <climits>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "mining/harness.h"
#include "mining/listminer_support.h"
#include "reference/accretion_ref.h"
#include "reference/adapter.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using ref::DataSet;
using ref::ISet;
using listminer::fixture;

/* the statistics the entries offer */
const int STATS[] = { RE_NONE, RE_CHI2PVAL, RE_YATESPVAL, RE_INFOPVAL, RE_FETPROB,
                      RE_FETCHI2, RE_FETINFO, RE_FETSUPP };

struct Job {
  ref::AccParams ap;
  int mode = 0;
  std::string str() const {
    std::ostringstream s;
    s << ap.p.str() << " stat " << ap.stat << (ap.onesided ? " one-sided" : "")
      << " maxp " << ap.maxp << " maxext " << ap.maxext;
    return s.str();
  }
};

// What one run delivered. sets and pvals run in parallel, one entry per reported set; order holds
// the item values in the bag's code order after accret_data, which the reference takes as an
// input. nofreq marks the return code -15, which counts as success with no sets.
struct Outcome {
  int rc = 0;
  bool nofreq = false;
  std::vector<ISet> sets;
  std::vector<double> pvals;
  std::vector<int> order;
};

// Reporter callback, called for each reported set; data is the Outcome of the run. Item codes are
// turned back into the caller's values, and set and p-value are appended together so that their
// indices match.
void on_set(ItemSetReporter *rep, void *data) {
  auto *o = static_cast<Outcome *>(data);
  ISet s;
  for (int i = 0; i < isr_cnt(rep); i++)
    s.items.push_back(ref::item_value(isr_base(rep), isr_itemx(rep, i)));
  s.supp = isr_supp(rep);
  o->sets.push_back(s);
  o->pvals.push_back(isr_eval(rep));
}

// Runs the whole life cycle and consumes the bag on every path. maxp is a probability in the job
// but a percentage for accret_create, hence the factor 100: 0.05 goes in as 5.
Outcome mine(TransactionBag *bag, const Job &j, int maxext) {
  Outcome o;
  const ref::Params &p = j.ap.p;
  AccretionMiner *acc = accret_create(p.target, p.zmin, p.zmax,
                                      j.ap.stat | (j.ap.onesided ? ACC_ONESIDED : 0),
                                      j.mode, p.supp, p.smax, j.ap.maxp * 100);
  if (!acc) { tbg_delete(bag, 1); o.rc = -1; return o; }
  o.rc = accret_data(acc, bag, 2);
  if (o.rc == -15) { o.nofreq = true; o.rc = 0; accret_delete(acc, 1); return o; }
  // Read only after accret_data has succeeded, so that the order is the one the miner works with.
  for (int i = 0; o.rc == 0 && i < tbg_itemcnt(bag); i++)
    o.order.push_back(ref::item_value(tbg_base(bag), i));
  ItemSetReporter *rep = nullptr;
  if (o.rc == 0 && !(rep = isr_createx(tbg_base(bag), 0))) o.rc = -1;
  if (o.rc == 0) o.rc = accret_report(acc, rep);
  if (o.rc == 0) o.rc = harness::set_border(rep, p.border);
  // The callback is installed before isr_setup and mining, so that it sees every set.
  if (o.rc == 0) isr_setrepo(rep, on_set, &o);
  if (o.rc == 0) o.rc = isr_setup(rep);
  if (o.rc == 0) o.rc = accret_mine(acc, maxext);
  // If a step failed before the miner took the reporter, accret_delete would not free it. The test
  // asks the miner for its reporter, so it has to come before the miner is deleted.
  if (rep && accret_reporter(acc) != rep) isr_delete(rep, 0);
  accret_delete(acc, 1);
  return o;
}

Outcome mine(const DataSet &d, const Job &j) {
  return mine(ref::make_bag(d), j, j.ap.maxext);
}

::testing::AssertionResult agrees(const DataSet &d, const Job &j, const std::string &ctx) {
  Outcome o = mine(d, j);
  std::string c = ctx + " " + j.str();
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  ref::AccParams ap = j.ap;
  // The miner gets the limit as given, while the reference is asked for 1 when it is 0 or
  // negative; this checks that the miner treats such a limit as 1.
  if (ap.maxext <= 0) ap.maxext = 1;
  ref::AccResult want = ref::mine_accretion(d, ap, o.order);
  if (o.nofreq) want.sets.clear();
  for (size_t i = 0; i < o.sets.size(); i++) {
    std::vector<int> key = o.sets[i].items;
    std::sort(key.begin(), key.end());
    // The reference keys its p-values by sorted items, whereas the miner reports them in its own
    // order. A set without a key is passed over here and left to same_sets. The p-values are
    // compared exactly, without a tolerance.
    auto it = want.pvals.find(key);
    if (it != want.pvals.end() && o.pvals[i] != it->second)
      return ::testing::AssertionFailure() << c << ": set " << ref::str(o.sets[i])
                                           << " p-value " << o.pvals[i] << ", expected "
                                           << it->second;
  }
  return ref::same_sets(o.sets, want.sets, c);   /* (also: no set twice) */
}

TEST(Accretion, AgreesWithReferenceOnRandomData) {
  for (uint64_t seed = 1; seed <= 800 / listminer::SCALE; seed++) {
    ref::Rng rng(seed);
    ref::GenParams gp = ref::random_shape(rng, 10, 18);
    DataSet d = ref::random_data(seed, gp);
    for (int target : { 0, 1, 2 }) {
      Job j;
      j.ap.p = ref::random_params(rng, d, target);
      j.ap.stat = STATS[rng.below(8)];
      j.ap.onesided = rng.chance(0.3);
      static const double ps[] = { 0.01, 0.05, 0.2, 0.5, 1.0 };
      j.ap.maxp = ps[rng.below(5)];
      j.mode = rng.chance(0.2) ? ACC_PREFMT : 0;
      // The same job runs under all five limits, so only the limit differs between them; 0 covers
      // the fallback to 1.
      for (int maxext : { 0, 1, 2, 3, INT_MAX }) {
        j.ap.maxext = maxext;
        ASSERT_TRUE(agrees(d, j, ref::context(seed, d, j.ap.p)));
      }
    }
  }
}

Job job(int target, double supp, int stat, double maxp, int maxext, int zmin = 1,
        int zmax = INT_MAX) {
  Job j;
  j.ap.p.target = target; j.ap.p.supp = supp; j.ap.p.zmin = zmin; j.ap.p.zmax = zmax;
  j.ap.stat = stat; j.ap.maxp = maxp; j.ap.maxext = maxext;
  return j;
}

/* {1, 2} is grown from {1} and from {2}: once, with the smaller p-value;
   with zmax 1 the maximal target must still see it and report neither
   single item */
TEST(Accretion, EachSetOnceAndMaximalBeyondZmax) {
  // Nine transactions: item 1 has support 7, item 2 has 6 and the pair has 5. These are the
  // numbers in the chi-square calls below.
  std::vector<std::vector<int>> t(5, {1, 2});
  t.push_back({1}); t.push_back({1}); t.push_back({2}); t.push_back({3});
  DataSet d = fixture(t);
  Outcome o = mine(d, job(0, -1, RE_NONE, 0.01, 2));
  ASSERT_EQ(o.rc, 0);
  int pairs = 0;
  for (const ISet &s : o.sets) pairs += (s.items.size() == 2);
  EXPECT_EQ(pairs, 1);
  Outcome chi = mine(d, job(0, -1, RE_CHI2PVAL, 1.0, 2));
  for (size_t i = 0; i < chi.sets.size(); i++)
    if (chi.sets[i].items.size() == 2) {
      /* via {1}: body 7, head 6; via {2}: body 6, head 7 (the same table) */
      double p = std::min(re_chi2pval(5, 7, 6, 9), re_chi2pval(5, 6, 7, 9));
      EXPECT_EQ(chi.pvals[i], p);
    }
  Outcome max = mine(fixture(std::vector<std::vector<int>>(5, {1, 2})),
                     job(2, -1, RE_NONE, 0.01, 2, 1, 1));
  ASSERT_EQ(max.rc, 0);
  EXPECT_TRUE(max.sets.empty()) << max.sets.size() << " sets, first " << ref::str(max.sets[0]);
  // zmin 0 and zmax 1 admit the empty set and single items, while the pair is too large to be
  // reported.
  for (int maxext : { 1, 2, INT_MAX })
    for (int target : { 0, 1, 2 }) {
      Job j = job(target, -1, RE_CHI2PVAL, 0.5, maxext, 0, 1);
      EXPECT_TRUE(agrees(d, j, "pair data"));
    }
}

TEST(Accretion, CreationDefaults) {
  // The first three fields go into accret_create, the rest is expected back. Targets 3 and 4
  // become 2 and 0, the unknown statistic 99 becomes RE_NONE, the one-sided bit moves to its own
  // field, and a maxp of 0 or below becomes 0.01; otherwise it is divided by 100.
  struct Case { int target, stat; double maxp; int t, s, one; double p; } cases[] = {
    { 2, RE_CHI2PVAL, 5, 2, RE_CHI2PVAL, 0, 0.05 },
    { 3, RE_FETPROB | ACC_ONESIDED, 0, 2, RE_FETPROB, 1, 0.01 },
    { 1, 99, -3, 1, RE_NONE, 0, 0.01 },
    { 4, RE_INFOPVAL, 100, 0, RE_INFOPVAL, 0, 1.0 },
  };
  for (const Case &c : cases) {
    AccretionMiner *acc = accret_create(c.target, 1, INT_MAX, c.stat, 0, 10, 100, c.maxp);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(accret_target(acc), c.t);
    EXPECT_EQ(acc->stat, c.s);
    EXPECT_EQ(acc->onesided, c.one);
    EXPECT_EQ(acc->test, re_function(c.s));
    EXPECT_DOUBLE_EQ(accret_maxp(acc), c.p);
    EXPECT_EQ(acc->maxext, 2);
    accret_delete(acc, 0);
  }
}

/* Strongly correlated items without an extension limit: every subset is
   grown, each once (2^12 - 1 sets), well within the time of a test. */
TEST(Accretion, NoLimitOnCorrelatedItems) {
  std::vector<std::vector<int>> t(40, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  for (int i = 1; i <= 12; i++) t.push_back({i});
  Outcome o = mine(ref::make_bag(fixture(t)), job(0, -1, RE_NONE, 1, INT_MAX), INT_MAX);
  ASSERT_EQ(o.rc, 0);
  // 2^12 = 4096 subsets less the empty one, which zmin 1 excludes. A set reported twice would
  // raise the count.
  EXPECT_EQ(o.sets.size(), 4095u);
}

DataSet small_data() {
  return fixture({{1, 2, 3}, {1, 2}, {2, 3, 4}, {1, 3, 4}, {4}, {1, 2, 3, 4}, {}, {2, 4}},
                 {2, 1, 1, 3, 1, 1, 2, 1});
}

// The flag is set before mining starts, so the call must return -1 and report nothing, not even
// the empty set that zmin 0 admits.
TEST(Accretion, AbortFlagStopsMining) {
  for (int target : { 0, 2 }) {
    TransactionBag *bag = ref::make_bag(small_data());
    AccretionMiner *acc = accret_create(target, 0, INT_MAX, RE_NONE, 0, -1, 100, 1);
    ASSERT_EQ(accret_data(acc, bag, 2), 0);
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    ASSERT_EQ(accret_report(acc, rep), 0);
    ASSERT_EQ(isr_setup(rep), 0);
    sig_abort(1);
    EXPECT_EQ(accret_mine(acc, -1), -1);
    // The flag outlives this miner and must be cleared, or later mining would stop as well. The
    // check above is an EXPECT, so this line is reached even when it fails.
    sig_abort(0);
    EXPECT_EQ(isr_repcnt(rep), 0u);
    accret_delete(acc, 1);
  }
}

TEST(Accretion, AllocationFailuresFailCleanly) {
  DataSet d = small_data();
  for (int target : { 0, 1, 2 }) {
    Job j = job(target, -1, RE_CHI2PVAL, 1.0, 3, 0);
    // The first callback mines the bag it is given and tells whether the run was complete; -15
    // does not count as complete. The second makes a full comparison with the reference after a
    // failed allocation, to show that nothing was left in a bad state.
    EXPECT_TRUE(listminer::sweep(d, j.str(), [&](TransactionBag *bag) {
      Outcome o = mine(bag, j, j.ap.maxext);
      return o.rc == 0 && !o.nofreq;
    }, [&](long n) { return agrees(d, j, "after failing allocation " + std::to_string(n)); }));
  }
}

}  // namespace
