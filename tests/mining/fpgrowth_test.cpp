/* FP-growth: agreement with the reference miner on random data for every
   variant, target and mode, the support conversions, the degenerate data
   sets, real data counts, abort and allocation failures. */
#include "mining/fpgrowth/fpgrowth.h"

#include <cmath>
#include <climits>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "mining/harness.h"
#include "reference/adapter.h"
#include "reference/reference.h"
#include "reference/sparse_ref.h"
#include "seeds.h"
#include "report/ruleval.h"
#include "util/alloc.h"
#include "util/failmode.h"
#include "util/sigint.h"

namespace {

using ref::DataSet;
using ref::ISet;
using ref::Params;

/* one mining run: the reference parameters plus what only FP-growth has */
struct Job {
  Params p;
  int variant = FPG_SIMPLE;
  int mode = 0;
  int eval = 0, agg = 0, prune = INT_MIN;
  double thresh = 0;                    /* percent */
  int prep = 0;                         /* preparation flags of fpg_data */
  bool count_only = false;              /* no callbacks: the reporter counts */

  std::string str() const {
    std::ostringstream s;
    s << p.str() << " variant " << variant << " mode 0x" << std::hex << mode << std::dec
      << " eval " << eval << " agg " << agg << " prune " << prune << " thresh " << thresh;
    return s.str();
  }
};

struct Outcome {
  int rc = 0;                           /* first negative code, or 0 */
  bool nofreq = false;                  /* fpg_data found no frequent item */
  uint64_t count = 0;                   /* sets reported */
  bool decided = false;                 /* closed sets decided by the miner */
  int items = 0;                        /* items of the prepared bag */
  ref::Collector got;
};

/* the whole life cycle of a miner over a bag, as the entries run it;
   the bag is consumed */
Outcome mine(TransactionBag *bag, const Job &r)
{
  Outcome o;
  if (!bag) { o.rc = -1; return o; }
  int mode = r.mode | (r.p.rule_supp_both ? FPG_ORIGSUPP : 0);
  FpGrowthMiner *fpg = fpg_create(r.p.target, r.p.supp, r.p.smax, r.p.conf,
                                  r.p.zmin, r.p.zmax, r.eval, r.agg, r.thresh,
                                  r.variant, mode);
  if (!fpg) { tbg_delete(bag, 1); o.rc = -1; return o; }
  o.rc = fpg_data(fpg, bag, r.prep, 2);
  o.decided = fpg->decide != 0;
  o.items = tbg_itemcnt(bag);
  if (o.rc == TV_NOFREQ) { o.nofreq = true; o.rc = 0; fpg_delete(fpg, 1); return o; }
  ItemSetReporter *rep = nullptr;
  if (o.rc == 0) {
    rep = isr_createx(tbg_base(bag), 0);
    if (!rep) o.rc = -1;
  }
  if (o.rc == 0) o.rc = fpg_report(fpg, rep);
  if (o.rc == 0 && (r.p.target & ref::RULES) == 0) o.rc = harness::set_border(rep, r.p.border);
  if (o.rc == 0 && !r.count_only) o.got.attach(rep);
  if (o.rc == 0) o.rc = isr_setup(rep);
  if (o.rc == 0) o.rc = fpg_mine(fpg, r.prune, 0);
  if (rep) o.count = isr_repcnt(rep);
  if (rep && fpg_reporter(fpg) != rep) isr_delete(rep, 0);
  fpg_delete(fpg, 1);
  return o;
}

Outcome mine(const DataSet &d, const Job &r) { return mine(ref::make_bag(d), r); }

/* what the miner must report for a run */
std::vector<ISet> expected_sets(const DataSet &d, const Job &r)
{
  Params p = r.p;
  if ((r.eval & FPG_EVAL_MASK) == FPG_LOGRATIO) { p.eval_logrto = true; p.thresh = r.thresh / 100; }
  return ref::mine(d, p);
}

/* sets whose log ratio is this close to the threshold may fall either way */
bool near_threshold(const DataSet &d, const Job &r)
{
  if ((r.eval & FPG_EVAL_MASK) != FPG_LOGRATIO) return false;
  Params all = r.p;
  all.target = ref::FREQUENT; all.zmin = 0; all.zmax = INT_MAX; all.border.clear();
  for (const ISet &s : ref::mine(d, all))
    if (std::fabs(ref::log_ratio(d, s.items, s.supp) - r.thresh / 100) < 1e-9) return true;
  return false;
}

::testing::AssertionResult agrees(const DataSet &d, const Job &r, const std::string &ctx,
                                  bool *decided = nullptr)
{
  Outcome o = mine(d, r);
  if (decided) *decided = o.decided;
  std::string c = ctx + " " + r.str();
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  if (ref::resolve_target(r.p.target) == ref::RULES)
    return ref::same_rules(o.got.rules, ref::mine_rules(d, r.p), c);
  std::vector<ISet> want = expected_sets(d, r);
  if (o.nofreq)                         /* no result at all, not even the */
    std::erase_if(want, [](const ISet &s) { return s.items.empty(); });  /* empty set */
  return ref::same_sets(o.got.sets, want, c);
}

const int TARGETS[] = { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS, ref::RULES };

int random_mode(ref::Rng &rng)
{
  int mode = rng.chance(0.5) ? 16 : rng.range(0, 3) * 5;
  if (rng.chance(0.5)) mode |= FPG_PERFECT;
  if (rng.chance(0.5)) mode |= FPG_REORDER;
  if (rng.chance(0.5)) mode |= FPG_TAIL;
  if (rng.chance(0.2)) mode |= FPG_PREFMT;
  return mode;
}

TEST(FpGrowth, AgreesWithReferenceOnRandomData) {
  int decided = 0;                      /* runs that decided closed sets */
  for (uint64_t seed = 1; seed <= seeds::count(400); seed++) {
    ref::Rng rng(seed);
    ref::GenParams gp = ref::random_shape(rng);
    if (rng.chance(0.2)) gp.pappear = 0.3;
    DataSet d = ref::random_data(seed, gp);
    for (int target : TARGETS) {
      Job r;
      r.p = ref::random_params(rng, d, target);
      for (int variant = 0; variant <= 4; variant++) {
        r.variant = variant;
        r.mode = random_mode(rng);
        /* every other run frees the transactions once the tree holds them;
           the simple variant takes its first level from the array in every
           other seed (dense data like this makes a tree otherwise) */
        r.prep = ((seed + (uint64_t)variant) & 1) ? FPG_DISCARD : 0;
        if ((seed / 2) & 1) r.prep |= FPG_FLAT;
        /* closed sets: the simple variant decides them on this data
           unless the filter is asked for (or the array taken) */
        if ((seed / 4) & 1) r.prep |= FPG_CMFILTER;
        bool dec = false;
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p) + (r.prep & FPG_DISCARD ? " discard" : "")
                                 + (r.prep & FPG_FLAT ? " flat" : "")
                                 + (r.prep & FPG_CMFILTER ? " filter" : ""), &dec));
        decided += dec;
      }
    }
  }
  EXPECT_GT(decided, 0);                /* the path was taken */
}

/* Closed sets decided by the simple variant over more than 64 items (the
   bits of a node span two to four words) on data dense enough for it,
   against the reference for short transactions, and over more than 128
   items against the filter's run. */
TEST(FpGrowth, DecidesClosedSetsOverManyItems) {
  int wide = 0;                         /* decided runs over > 64 items */
  for (uint64_t seed = 1; seed <= seeds::count(60); seed++) {
    ref::Rng rng(seed);
    int nitems = (seed % 3 == 0) ? 200 : (seed % 3 == 1) ? 130 : 80;
    DataSet d = ref::sparse_data(seed, nitems, rng.range(150, 300), 9);
    Job r;
    r.p.target = ref::CLOSED; r.p.supp = -rng.range(2, 3); r.p.zmin = rng.range(0, 2);
    r.mode = FPG_DEFAULT;
    std::vector<ISet> want = ref::mine_sparse(d, r.p);
    for (int prep : { 0, FPG_DISCARD | FPG_NOREDUCE, FPG_CMFILTER }) {  /* (unmerged: weight 0 stays) */
      r.prep = prep;
      Outcome o = mine(d, r);
      std::string c = "seed " + std::to_string(seed) + " items " + std::to_string(o.items)
                    + " prep " + std::to_string(prep);
      ASSERT_EQ(o.rc, 0) << c;
      ASSERT_TRUE(ref::same_sets(o.got.sets, want, c));
      if (o.decided && o.items > 64) wide++;
    }
  }
  EXPECT_GT(wide, 0);
  /* more items than short transactions can hold densely (every item in
     about half of the transactions, weight 0 among them): the filter's
     run, itself held against the reference above, is the measure */
  int wider = 0;                        /* decided runs over > 128 items */
  for (uint64_t seed = 1; seed <= seeds::count(40); seed++) {
    ref::Rng rng(seed);
    DataSet d;
    int nitems = 130 + (int)(seed % 4) * 40;
    for (int k = 0; k < 14; k++) {
      d.tracts.emplace_back();
      for (int i = 0; i < nitems; i++) if (rng.chance(0.5)) d.tracts.back().push_back(i);
      d.wgts.push_back(rng.chance(0.1) ? 0 : rng.range(1, 3));
    }
    Job r;
    r.p.target = ref::CLOSED; r.p.supp = -(d.total() / 3 + 1); r.mode = FPG_DEFAULT;
    r.prep = FPG_CMFILTER;
    Outcome f = mine(d, r);
    r.prep = (seed & 1) ? FPG_NOREDUCE : 0;
    Outcome o = mine(d, r);
    std::string c = "seed " + std::to_string(seed) + " items " + std::to_string(o.items);
    ASSERT_EQ(o.rc, 0) << c;
    ASSERT_TRUE(ref::same_sets(o.got.sets, f.got.sets, c));
    if (o.decided && o.items > 128) wider++;
  }
  EXPECT_GT(wider, 0);
}

/* Many items, short transactions: hundreds of headers (the simple
   variant's bits per header span many words; its first level from the
   array, which it chooses on such data, or, in every other seed, from a
   tree whose header lists become an index), against the reference for
   sparse data, which is first held against the brute-force one on few
   items. */
TEST(FpGrowth, AgreesOnSparseDataWithManyItems) {
  const int targets[] = { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL };
  for (uint64_t seed = 1; seed <= seeds::count(40); seed++) {
    ref::Rng rng(seed);
    DataSet small = ref::sparse_data(seed, 9, 30, 6);
    for (int target : targets) {
      Params p; p.target = target; p.supp = -rng.range(1, 3); p.zmin = rng.range(0, 2);
      ASSERT_TRUE(ref::same_sets(ref::mine_sparse(small, p), ref::mine(small, p),
                                 "sparse reference " + ref::context(seed, small, p)));
    }
    int nitems = (seed % 3 == 0) ? 1000 : (seed % 3 == 1) ? 300 : 150;
    DataSet d = ref::sparse_data(seed, nitems, rng.range(150, 400), 8);
    for (int target : targets) {
      Job r;
      r.p.target = target; r.p.supp = -rng.range(2, 4); r.p.zmin = rng.range(0, 2);
      std::vector<ISet> want = ref::mine_sparse(d, r.p);
      for (int variant = 0; variant <= 4; variant++) {
        r.variant = variant;
        r.mode = random_mode(rng);
        r.prep = ((seed & 1) ? FPG_DISCARD : 0) | ((seed & 2) ? FPG_NOFLAT : 0);
        Outcome o = mine(d, r);
        std::string c = "seed " + std::to_string(seed) + " items " + std::to_string(nitems)
                      + " " + r.str();
        ASSERT_EQ(o.rc, 0) << c;
        std::vector<ISet> w = want;
        if (o.nofreq) std::erase_if(w, [](const ISet &x) { return x.items.empty(); });
        ASSERT_TRUE(ref::same_sets(o.got.sets, w, c));
      }
    }
  }
}

TEST(FpGrowth, EvaluationPathAgreesWithReference) {
  for (uint64_t seed = 1000; seed < 1000 + seeds::count(200); seed++) {
    ref::Rng rng(seed);
    DataSet d = ref::random_data(seed, ref::random_shape(rng, 8, 14));
    for (int target : { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS }) {
      Job r;
      r.p = ref::random_params(rng, d, target);
      r.variant = rng.range(0, 4);
      r.mode = random_mode(rng);
      /* a measure of the item set tree with a threshold every set passes
         (measures that are finite for every rule of frequent sets: the tree
         drops a value that is not a number) */
      static const int finite[] = { RE_SUPP, RE_CONF, RE_CONFDIFF, RE_LIFT, RE_LIFTDIFF,
                                    RE_LIFTQUOT, RE_IMBAL, RE_KULC, RE_KULCDIFF };
      int m = finite[rng.below(9)];
      r.eval = m | (rng.chance(0.3) ? INT_MIN : 0);
      r.agg = rng.range(0, 3);
      r.prune = rng.chance(0.5) ? INT_MIN : 0;
      r.thresh = (reinfo[m].dir > 0) ? -1e300 : (reinfo[m].dir < 0) ? 1e300 : 0;
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p)));
      /* the reporter's log support ratio with a threshold that bites */
      r.eval = FPG_LOGRATIO;
      r.thresh = rng.chance(0.5) ? 10 : 50;
      if (!near_threshold(d, r)) {
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p)));
      }
    }
  }
}

using harness::fixture;

Job job(int target, double supp, int zmin = 1, int zmax = INT_MAX)
{
  Job r;
  r.p = harness::params(target, supp, zmin, zmax);
  return r;
}

/* every variant and mode on fixtures that have broken miners */
TEST(FpGrowth, FixturesAgreeInEveryVariantAndMode) {
  struct Case { const char *name; DataSet d; Job r; };
  std::vector<Case> cases = {
    { "one node paths", fixture({{1, 2, 3, 4}, {5}, {5, 6}}, {3, 1, 1}), job(ref::FREQUENT, -1) },
  };
  for (const harness::FixtureCase &f : harness::broken_miner_fixtures()) {
    Job r; r.p = f.p;
    cases.push_back({f.name, f.d, r});
  }
  for (auto &c : cases)
    for (int variant = 0; variant <= 4; variant++)
      for (int mode : { 0, 0x20, 0x1f | 0x20, 0x17f, 0x40, 3 }) {
        c.r.variant = variant; c.r.mode = mode;
        EXPECT_TRUE(agrees(c.d, c.r, c.name));
      }
}

/* Sixteen and seventeen items in a conditional database: the complex
   variant hands the first to the machine and builds a tree for the
   second; both must report the same as the simple variant. */
TEST(FpGrowth, MachineTakesConditionalDatabasesOfSixteenItems) {
  for (int n : { 16, 17 }) {
    std::vector<std::vector<int>> t;
    for (int k = 0; k < 3 * n; k++) {
      std::vector<int> tr = { 100 };
      for (int i = 0; i < n; i++) if ((k * 7 + i * 3) % 5 < 2) tr.push_back(i);
      t.push_back(tr);
    }
    t.push_back({});
    DataSet d = fixture(t);
    for (int target : { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL }) {
      Job base = job(target, -6);
      base.mode = FPG_PERFECT;
      Outcome want = mine(d, base);
      ASSERT_EQ(want.rc, 0);
      for (int mode : { 0x1f, 0x1f | FPG_PERFECT | FPG_REORDER, 0x17f }) {
        Job r = base; r.variant = FPG_COMPLEX; r.mode = mode;
        Outcome o = mine(d, r);
        ASSERT_EQ(o.rc, 0);
        EXPECT_TRUE(ref::same_sets(o.got.sets, want.got.sets,
                                   std::to_string(n) + " items, " + r.str()));
      }
    }
  }
}

/* With reordering the items of a set reach the reporter by descending
   conditional support, not in code order. */
TEST(FpGrowth, ReorderAddsItemsByConditionalSupport) {
  /* codes by frequency: 1 (8), 2 (6), 3 (5); below 3, item 2 has support 4
     and item 1 support 2 */
  DataSet d = fixture({{1}, {2}, {2, 3}, {1, 3}, {1, 2, 3}}, {6, 2, 3, 1, 1});
  auto largest = [&](int mode) {
    Job r = job(ref::FREQUENT, -1);     /* (zmin 3 would drop the shorter */
    r.variant = FPG_COMPLEX; r.mode = mode;  /* transactions) */
    Outcome o = mine(d, r);
    EXPECT_EQ(o.rc, 0);
    for (const ISet &s : o.got.sets) if (s.items.size() == 3) return s.items;
    return std::vector<int>{};
  };
  EXPECT_EQ(largest(0), std::vector<int>({3, 2, 1}));
  EXPECT_EQ(largest(FPG_REORDER), std::vector<int>({3, 1, 2}));
}

/* support conversions: percentages with the 2^-52 factors, absolute
   supports, rules with and without the rule support bit */
TEST(FpGrowth, SupportConversions) {
  struct Case {
    int target; double smin, smax = 100, conf = 100; int mode = 0;
    int total;                          /* weight of the one transaction */
    int supp, body, max;                /* expected absolute supports */
  } cases[] = {
    { .target = TARGET_FREQUENT, .smin = 50, .total = 10, .supp = 5, .body = 5, .max = 10 },
    { .target = TARGET_FREQUENT, .smin = 50, .total = 9, .supp = 5, .body = 5, .max = 9 },
    { .target = TARGET_FREQUENT, .smin = -3, .total = 9, .supp = 3, .body = 3, .max = 9 },
    { .target = TARGET_FREQUENT, .smin = 55, .smax = 57, .total = 100,
      .supp = 55, .body = 55, .max = 57 },
    { .target = TARGET_FREQUENT, .smin = 0, .smax = -4, .total = 100,
      .supp = 1, .body = 1, .max = 4 },
    { .target = TARGET_FREQUENT, .smin = -1e300, .smax = 1e300, .total = 5,
      .supp = INT_MAX, .body = INT_MAX, .max = INT_MAX },
    { .target = TARGET_RULES, .smin = 10, .conf = 80, .total = 100,
      .supp = 8, .body = 10, .max = 100 },
    { .target = TARGET_RULES, .smin = 10, .conf = 80, .mode = FPG_ORIGSUPP, .total = 100,
      .supp = 10, .body = 10, .max = 100 },
    { .target = TARGET_RULES, .smin = 10, .conf = 0, .total = 100,
      .supp = 1, .body = 10, .max = 100 },
  };
  for (const Case &c : cases) {
    FpGrowthMiner *fpg = fpg_create(c.target, c.smin, c.smax, c.conf, 1, INT_MAX,
                                    0, 0, 0, 0, c.mode);
    ASSERT_NE(fpg, nullptr);
    TransactionBag *bag = ref::make_bag(fixture({{1}}, {c.total}));
    int rc = fpg_data(fpg, bag, 0, 2);
    EXPECT_EQ(rc, (c.supp > c.total) ? TV_NOFREQ : 0);
    EXPECT_EQ(fpg_supp(fpg), c.supp) << c.smin << " of " << c.total;
    EXPECT_EQ(fpg_body(fpg), c.body) << c.smin << " of " << c.total;
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    ASSERT_EQ(fpg_report(fpg, rep), 0);
    EXPECT_EQ(isr_smax(rep), c.max) << c.smax << " of " << c.total;
    fpg_delete(fpg, 1);
  }
}

TEST(FpGrowth, NormalisesTargetVariantAndMode) {
  /* what fpg_create is given, and what it makes of it */
  struct Case {
    int target, variant, mode, eval = 0;
    int want_target, want_variant, want_mode;
  } cases[] = {
    { .target = TARGET_CLOSED | TARGET_MAXIMAL, .variant = FPG_AUTO, .mode = FPG_DEFAULT,
      .want_target = TARGET_MAXIMAL, .want_variant = FPG_COMPLEX,
      .want_mode = FPG_FIM16 | FPG_PERFECT | FPG_TAIL },
    { .target = TARGET_CLOSED, .variant = FPG_SINGLE, .mode = FPG_DEFAULT,
      .want_target = TARGET_CLOSED, .want_variant = FPG_SIMPLE,
      .want_mode = FPG_FIM16 | FPG_PERFECT },
    { .target = TARGET_GENERATORS, .variant = FPG_TOPDOWN, .mode = 0,
      .want_target = TARGET_GENERATORS, .want_variant = FPG_SINGLE, .want_mode = FPG_PERFECT },
    { .target = TARGET_RULES | TARGET_GENERATORS, .variant = FPG_COMPLEX,
      .mode = FPG_DEFAULT | FPG_ORIGSUPP,
      .want_target = TARGET_RULES, .want_variant = FPG_COMPLEX,
      .want_mode = FPG_PERFECT | FPG_REORDER | FPG_ORIGSUPP },
    { .target = TARGET_FREQUENT, .variant = FPG_TOPDOWN, .mode = FPG_DEFAULT,
      .want_target = TARGET_FREQUENT, .want_variant = FPG_TOPDOWN, .want_mode = FPG_PERFECT },
    { .target = TARGET_FREQUENT, .variant = FPG_SIMPLE, .mode = FPG_DEFAULT, .eval = RE_LIFTDIFF,
      .want_target = TARGET_FREQUENT, .want_variant = FPG_SIMPLE, .want_mode = FPG_PERFECT },
    { .target = TARGET_GENERATORS, .variant = FPG_COMPLEX, .mode = FPG_FIM16 | FPG_REORDER,
      .want_target = TARGET_GENERATORS, .want_variant = FPG_COMPLEX,
      .want_mode = FPG_FIM16 | FPG_PERFECT | FPG_REORDER },
  };
  for (const Case &c : cases) {
    FpGrowthMiner *fpg = fpg_create(c.target, 10, 100, 80, 1, 5, c.eval, 0, 0, c.variant, c.mode);
    ASSERT_NE(fpg, nullptr);
    EXPECT_EQ(fpg_target(fpg), c.want_target);
    EXPECT_EQ(fpg_variant(fpg), c.want_variant);
    EXPECT_EQ(fpg_mode(fpg), c.want_mode) << std::hex << c.mode;
    EXPECT_EQ(fpg_conf(fpg), (c.want_target == TARGET_RULES) ? 0.8 : 1.0);
    fpg_delete(fpg, 0);
  }
}

/* An item base without items (no recoding) reports the empty set only;
   a data set without frequent items is refused by fpg_data. */
TEST(FpGrowth, DegenerateData) {
  for (int variant = 0; variant <= 4; variant++) {
    Job r = job(ref::FREQUENT, -1, 0);
    r.variant = variant; r.mode = 0x17f;
    r.prep = FPG_NORECODE;
    Outcome o = mine(fixture({{}, {}}, {2, 3}), r);
    ASSERT_EQ(o.rc, 0);
    ASSERT_EQ(o.got.sets.size(), 1u);
    EXPECT_TRUE(o.got.sets[0].items.empty());
    EXPECT_EQ(o.got.sets[0].supp, 5);
    r.prep = 0;
    r.p.supp = -3;
    o = mine(fixture({{1}, {2}, {}}, {2, 2, 4}), r);
    EXPECT_TRUE(o.nofreq);
  }
}

/*----------------------------------------------------------------------------
  Real data
----------------------------------------------------------------------------*/
struct RealCase { const char *file; double supp; int target; uint64_t count; };

void count_real(const RealCase &c, const std::vector<int> &variants)
{
  std::string path = datafile::datadir() + "/" + c.file;
  for (int variant : variants) {
    TransactionBag *bag = datafile::read_bag(path);
    if (!bag) GTEST_SKIP() << "skipped: real-data counts (no " << path << ")";
    Job r = job(c.target, c.supp);
    r.variant = variant; r.mode = FPG_DEFAULT; r.count_only = true;
    Outcome o = mine(bag, r);
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.count, c.count) << c.file << " " << c.supp << "% target " << c.target
                                << " variant " << variant;
  }
}

TEST(FpGrowth, RealDataCounts) {
  const RealCase cases[] = {
    { "mushroom.dat.gz", 10, TARGET_FREQUENT, 574431 },
    { "mushroom.dat.gz", 10, TARGET_CLOSED,     4885 },
    { "mushroom.dat.gz", 10, TARGET_MAXIMAL,     547 },
    { "chess.dat.gz",    60, TARGET_FREQUENT, 254944 },
    { "chess.dat.gz",    60, TARGET_CLOSED,    98392 },
    { "chess.dat.gz",    60, TARGET_MAXIMAL,    3323 },
  };
  for (const RealCase &c : cases) count_real(c, { 0, 1, 2, 3 });
  const RealCase deeper[] = {
    { "mushroom.dat.gz", 5, TARGET_FREQUENT, 3755511 },
    { "mushroom.dat.gz", 5, TARGET_CLOSED,     12843 },
    { "mushroom.dat.gz", 5, TARGET_MAXIMAL,     1442 },
    { "mushroom.dat.gz", 1, TARGET_CLOSED,     51640 },
  };
  for (const RealCase &c : deeper) count_real(c, { 0, 1 });
}

/*----------------------------------------------------------------------------
  Abort and allocation failures
----------------------------------------------------------------------------*/
DataSet small_data()
{
  return fixture({{1, 2, 3}, {1, 2}, {2, 3, 4}, {1, 3, 4}, {4}, {1, 2, 3, 4}, {}, {2, 4}},
                 {2, 1, 1, 3, 1, 1, 2, 1});
}

TEST(FpGrowth, AbortFlagStopsMining) {
  DataSet d = small_data();
  for (int target : TARGETS)
    for (int variant = 0; variant <= 3; variant++)
    for (int prep : { 0, FPG_FLAT }) {  /* (the array: simple variant only) */
      if (prep && variant != FPG_SIMPLE) continue;
      Job r = job(target, -1, 0);
      r.variant = variant; r.mode = FPG_DEFAULT;
      TransactionBag *bag = ref::make_bag(d);
      FpGrowthMiner *fpg = fpg_create(target, -1, 100, 50, 0, INT_MAX, 0, 0, 0, variant,
                                      FPG_DEFAULT);
      ASSERT_EQ(fpg_data(fpg, bag, prep, 2), 0);
      ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
      ASSERT_EQ(fpg_report(fpg, rep), 0);
      ASSERT_EQ(isr_setup(rep), 0);
      sig_abort(1);
      EXPECT_EQ(fpg_mine(fpg, INT_MIN, 0), -1) << "target " << target << " variant " << variant;
      sig_abort(0);
      EXPECT_EQ(isr_repcnt(rep), 0u);
      fpg_delete(fpg, 1);
    }
}

TEST(FpGrowth, AllocationFailuresFailCleanly) {
  DataSet d = small_data();
  for (int target : TARGETS)
    for (int variant = 0; variant <= 3; variant++)
      for (int mode : { 0x20, FPG_DEFAULT })
      for (int prep : { 0, FPG_FLAT }) {  /* (the array: simple variant only) */
        if (prep && variant != FPG_SIMPLE) continue;
        Job r = job(target, -1, 0);
        r.variant = variant; r.mode = mode; r.p.conf = 50; r.prep = prep;
        if (target == ref::MAXIMAL || target == ref::CLOSED) r.p.zmin = 1;
        if (target == ref::FREQUENT) r.eval = (mode == 0x20) ? RE_LIFT : 0;
        r.thresh = -1e300;
        for (failmode::Mode m : failmode::MODES)
          for (long n = 1; ; n++) {
            long live = tv_alloc_live();
            TransactionBag *bag = ref::make_bag(d);
            failmode::arm(m, n);
            Outcome o = mine(bag, r);
            bool failed = tv_alloc_failed();
            tv_alloc_failat(0);
            ASSERT_EQ(tv_alloc_live(), live) << "leak at " << failmode::at(m, n) << ": " << r.str();
            if (o.rc == 0 && !o.nofreq)   /* a failure that was absorbed */
              ASSERT_TRUE(agrees(d, r, "after failing " + failmode::at(m, n)));
            else
              ASSERT_TRUE(failed) << r.str();
            if (!failed) break;
          }
      }
}

}  // namespace
