/* Apriori: agreement with the reference miners on random data for every
   target, counting mode, pruning and shrinking setting, with and without
   evaluation, the statistical maximal sets, the support conversions, the
   adaptive shrinking, real data, abort and allocation failures. */
#include "mining/apriori.h"

#include <climits>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "mining/fpgrowth/fpgrowth.h"
#include "mining/harness.h"
#include "reference/adapter.h"
#include "reference/evalref.h"
#include "reference/reference.h"
#include "report/ruleval.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using ref::DataSet;
using ref::ISet;
using ref::Params;

#ifdef __SANITIZE_ADDRESS__
constexpr uint64_t SCALE = 4;           /* fewer seeds in the sanitizer build */
#else
constexpr uint64_t SCALE = 1;
#endif

/* one mining run: the reference parameters plus what only Apriori has */
struct Job {
  Params p;
  int mode = APR_DEFAULT;
  int eval = 0, agg = 0, prune = INT_MIN;
  double thresh = 0;                    /* percent */
  double filter = 0.01;                 /* filtering factor */
  int prep = 0;
  bool count_only = false;

  std::string str() const {
    std::ostringstream s;
    s << p.str() << " mode 0x" << std::hex << mode << std::dec << " eval " << eval
      << " agg " << agg << " prune " << prune << " thresh " << thresh
      << " filter " << filter;
    return s.str();
  }
};

struct Outcome {
  int rc = 0;                           /* first negative code, or 0 */
  bool nofreq = false;                  /* apriori_data found no frequent item */
  uint64_t count = 0;                   /* sets reported */
  int filters = 0;                      /* shrinking passes */
  std::vector<int> order;               /* item values by code */
  std::vector<uint64_t> sizes;          /* sets reported by size */
  ref::Collector got;
};

/* the whole life cycle of a miner over a bag, as the entries run it;
   the bag is consumed */
Outcome mine(TransactionBag *bag, const Job &r)
{
  Outcome o;
  if (!bag) { o.rc = -1; return o; }
  int mode = r.mode | (r.p.rule_supp_both ? APR_ORIGSUPP : 0);
  AprioriMiner *apr = apriori_create(r.p.target, r.p.zmin, r.p.zmax, r.eval, r.agg, 0,
                                     r.p.supp, r.p.smax, r.p.conf, r.thresh, mode);
  if (!apr) { tbg_delete(bag, 1); o.rc = -1; return o; }
  o.rc = apriori_data(apr, bag, r.prep, 2);
  if (o.rc == -15) { o.nofreq = true; o.rc = 0; apriori_delete(apr, 1); return o; }
  ItemBase *base = tbg_base(bag);
  if (!r.count_only)                    /* (item values of the reference's bags) */
    for (int c = 0; c < ib_cnt(base); c++) o.order.push_back(ref::item_value(base, c));
  ItemSetReporter *rep = nullptr;
  if (o.rc == 0) {
    rep = isr_createx(base, 0);
    if (!rep) o.rc = -1;
  }
  if (o.rc == 0) o.rc = apriori_report(apr, rep);
  if (o.rc == 0 && (r.p.target & ref::RULES) == 0) o.rc = harness::set_border(rep, r.p.border);
  if (o.rc == 0 && !r.count_only) o.got.attach(rep);
  if (o.rc == 0) o.rc = isr_setup(rep);
  if (o.rc == 0) o.rc = apriori_mine(apr, r.prune, 0, r.filter);
  if (rep) {
    o.count = isr_repcnt(rep);
    for (int k = 0; k <= isr_capacity(rep); k++) o.sizes.push_back(isr_sizecnt(rep, k));
  }
  o.filters = apriori_filters(apr);
  if (rep && apriori_reporter(apr) != rep) isr_delete(rep, 0);
  apriori_delete(apr, 1);
  return o;
}

Outcome mine(const DataSet &d, const Job &r) { return mine(ref::make_bag(d), r); }

bool tree_measure(int eval) { int m = eval & APR_EVAL_MASK; return m >= 1 && m <= 25; }

ref::Eval eval_of(const Job &r)
{
  ref::Eval e;
  e.measure = r.eval & APR_EVAL_MASK;
  e.invbxs = (r.eval & INT_MIN) != 0;
  e.agg = r.agg;
  e.thresh = r.thresh / 100;
  e.prune = r.prune;
  return e;
}

::testing::AssertionResult agrees(const DataSet &d, const Job &r, const std::string &ctx)
{
  Outcome o = mine(d, r);
  std::string c = ctx + " " + r.str();
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  bool rules = ref::resolve_target(r.p.target) == ref::RULES;
  if (rules && tree_measure(r.eval))
    return ref::same_rules(o.got.rules, ref::mine_eval_rules(d, r.p, eval_of(r), o.order), c);
  if (rules) return ref::same_rules(o.got.rules, ref::mine_rules(d, r.p), c);
  std::vector<ISet> want;
  if (tree_measure(r.eval)) want = ref::mine_eval(d, r.p, eval_of(r), o.order);
  else {
    Params p = r.p;
    if ((r.eval & APR_EVAL_MASK) == APR_LOGRATIO) { p.eval_logrto = true; p.thresh = r.thresh / 100; }
    want = ref::mine(d, p);
  }
  if (o.nofreq)                         /* no result at all, not even the */
    std::erase_if(want, [](const ISet &s) { return s.items.empty(); });  /* empty set */
  return ref::same_sets(o.got.sets, want, c);
}

const int TARGETS[] = { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS, ref::RULES };
const double FILTERS[] = { 0, 0.01, -1, -0.5 };

int random_mode(ref::Rng &rng)
{
  int mode = 0;
  if (rng.chance(0.5)) mode |= APR_PERFECT;
  if (rng.chance(0.5)) mode |= APR_TATREE;
  if (rng.chance(0.3)) mode |= APR_POST;
  if (rng.chance(0.2)) mode |= APR_PREFMT;
  return mode;
}

TEST(Apriori, AgreesWithReferenceOnRandomData) {
  for (uint64_t seed = 1; seed <= 400 / SCALE; seed++) {
    ref::Rng rng(seed);
    ref::GenParams gp = ref::random_shape(rng);
    if (rng.chance(0.2)) gp.pappear = 0.3;
    DataSet d = ref::random_data(seed, gp);
    for (int target : TARGETS) {
      Job r;
      r.p = ref::random_params(rng, d, target);
      for (double filter : FILTERS) {
        r.filter = filter;
        r.mode = random_mode(rng);
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p)));
      }
    }
  }
}

/* measures of the item set tree with thresholds that bite, evaluation
   pruning during the search and afterwards, and the reporter's log ratio */
TEST(Apriori, EvaluationPathAgreesWithReference) {
  for (uint64_t seed = 1000; seed < 1000 + 800 / SCALE; seed++) {
    ref::Rng rng(seed);
    DataSet d = ref::random_data(seed, ref::random_shape(rng, 8, 14));
    for (int target : TARGETS) {
      Job r;
      r.p = ref::random_params(rng, d, target);
      r.mode = random_mode(rng);
      r.filter = FILTERS[rng.below(4)];
      int m = rng.range(1, 25);
      r.eval = m | (rng.chance(0.3) ? INT_MIN : 0);
      r.agg = rng.range(0, 3);
      static const int prunes[] = { INT_MIN, 0, 1, 2, 3, -1, -2, -3 };
      r.prune = prunes[rng.below(8)];
      r.thresh = 100 * rng.uniform() * (re_dir(m) < 0 ? 0.5 : 1.5);
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p)));
      if (target == ref::RULES) continue;
      r.eval = APR_LOGRATIO;              /* thresholds no log ratio hits */
      r.thresh = rng.chance(0.5) ? 10.0 + 1e-7 : 50.0 + 1e-7;
      r.prune = INT_MIN;
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p)));
    }
  }
}

/* what the apriacc entry runs: maximal sets, the statistic with the
   maximum over the rules of a set, mode 0x300 */
Job apriacc_job(const Params &p, int stat, bool invbxs, double siglvl, int prune)
{
  Job r;
  r.p = p; r.p.target = ref::MAXIMAL;
  r.mode = APR_PERFECT | APR_TATREE;
  r.eval = stat | (invbxs ? INT_MIN : 0);
  r.agg = IST_MAX;
  r.thresh = siglvl;
  r.prune = prune;
  return r;
}

/* the maximal sets whose every split passes the test, for every statistic
   of the entry's table, compared with the plain definition (no pruning)
   and with the evaluation reference (pruning) */
TEST(Apriori, StatisticalMaximalSetsAgreeWithDefinition) {
  const int stats[] = { 0, RE_CHI2PVAL, RE_YATESPVAL, RE_INFOPVAL, RE_FETPROB,
                        RE_FETCHI2, RE_FETINFO, RE_FETSUPP };
  for (uint64_t seed = 3000; seed < 3000 + 400 / SCALE; seed++) {
    ref::Rng rng(seed);
    ref::GenParams gp = ref::random_shape(rng, 8, 16);
    gp.maxwgt = rng.range(1, 6);
    DataSet d = ref::random_data(seed, gp);
    Params p = ref::random_params(rng, d, ref::MAXIMAL);
    for (int stat : stats) {
      bool inv = rng.chance(0.3);
      double siglvl = rng.chance(0.1) ? 100 : 100 * rng.uniform() * 0.6;
      Job r = apriacc_job(p, stat, inv, siglvl, 0);
      Outcome o = mine(d, r);
      ASSERT_EQ(o.rc, 0);
      std::string c = ref::context(seed, d, r.p) + " " + r.str();
      std::vector<ISet> want = ref::mine_apriacc(d, r.p, stat, inv, siglvl / 100);
      ASSERT_TRUE(ref::same_sets(o.got.sets, want, c));
      r.prune = rng.range(-3, 3);
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p)));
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

/* every mode and filtering factor on fixtures that have broken miners */
TEST(Apriori, FixturesAgreeInEveryModeAndFilter) {
  struct Case { const char *name; DataSet d; Job r; };
  std::vector<Case> cases = {
    /* shrinking before the triples must keep the transactions of three
       items: item 4 falls away after the pairs */
    { "transactions of the candidates' size",
      fixture({{1, 2, 3}, {1, 2, 3}, {1, 4}, {2, 4}}), job(ref::FREQUENT, -2, 3) },
    { "the same for closed sets",
      fixture({{1, 2, 3}, {1, 2, 3}, {1, 4}, {2, 4}, {1, 2}}), job(ref::CLOSED, -2) },
  };
  for (const harness::FixtureCase &f : harness::broken_miner_fixtures()) {
    Job r; r.p = f.p;
    cases.push_back({f.name, f.d, r});
  }
  for (auto &c : cases)
    for (int mode : { 0, APR_PERFECT, APR_TATREE, APR_DEFAULT, APR_DEFAULT | APR_POST, APR_POST })
      for (double filter : FILTERS) {
        c.r.mode = mode; c.r.filter = filter;
        EXPECT_TRUE(agrees(c.d, c.r, c.name));
      }
}

/* Items are coded by ascending frequency, and the sets reach the reporter
   in code order: the rarer item first. */
TEST(Apriori, ReportsItemsInAscendingFrequency) {
  DataSet d = fixture({{1, 2}, {1, 2}, {1}, {1, 3}, {2, 3}, {3}, {3}, {3}});
  Outcome o = mine(d, job(ref::FREQUENT, -2, 2));
  ASSERT_EQ(o.rc, 0);
  std::vector<std::vector<int>> sets;
  for (const ISet &s : o.got.sets) sets.push_back(s.items);
  EXPECT_EQ(o.order, std::vector<int>({2, 1, 3}));
  EXPECT_EQ(sets, std::vector<std::vector<int>>({{2, 1}}));
}

/* support conversions: percentages with the 2^-52 factors, absolute
   supports, rules with and without the rule support bit, the clamp at 1 */
TEST(Apriori, SupportConversions) {
  struct Case {
    int target; double smin, smax, conf; int mode; int total;
    int supp, body, max;
  } cases[] = {
    { TARGET_FREQUENT, 50, 100, 100, 0, 10,   5,  5,  10 },
    { TARGET_FREQUENT, -3, 100, 100, 0, 100,  3,  3, 100 },
    { TARGET_FREQUENT, 55,  57, 100, 0, 100, 55, 55,  57 },
    { TARGET_FREQUENT, 0,  -4,  100, 0, 100,  1,  1,   4 },
    { TARGET_FREQUENT, -1e300, 1e300, 100, 0, 5, INT_MAX, INT_MAX, INT_MAX },
    { TARGET_RULES,    50, 100,  80, 0, 10,   4,  5,  10 },
    { TARGET_RULES,    10, 100,  80, APR_ORIGSUPP, 100, 10, 10, 100 },
    { TARGET_RULES,    10, 100,   0, 0, 100,  1, 10, 100 },
    { TARGET_RULES,     0, 100,  50, 0, 100,  1,  1, 100 },
  };
  for (const Case &c : cases) {
    AprioriMiner *apr = apriori_create(c.target, 1, INT_MAX, 0, 0, 0, c.smin, c.smax,
                                       c.conf, 0, c.mode);
    ASSERT_NE(apr, nullptr);
    TransactionBag *bag = ref::make_bag(fixture({{1}}, {c.total}));
    int rc = apriori_data(apr, bag, 0, 2);
    EXPECT_EQ(rc, (c.supp > c.total) ? -15 : 0);
    EXPECT_EQ(apriori_supp(apr), c.supp) << c.smin << " of " << c.total;
    EXPECT_EQ(apriori_body(apr), c.body) << c.smin << " of " << c.total;
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    ASSERT_EQ(apriori_report(apr, rep), 0);
    EXPECT_EQ(isr_smax(rep), c.max) << c.smax << " of " << c.total;
    EXPECT_EQ(isr_smin(rep), c.supp);
    apriori_delete(apr, 1);
  }
}

/*----------------------------------------------------------------------------
  Shrinking the transactions
----------------------------------------------------------------------------*/
/* without `fall`: six items in every transaction; with it: n items, of
   which n - 8 occur at random in every other transaction, frequent alone
   (about 6 % of the transactions) but not in pairs, and the last 8 in all
   the others, so all but those 8 fall away after the pairs */
DataSet clock_data(int n, int tracts, bool fall)
{
  DataSet d;
  ref::Rng rng(77);
  for (int t = 0; t < tracts; t++) {
    std::vector<int> tr;
    if (fall) {
      if (t % 2) for (int k = 0; k < 8; k++) tr.push_back(n - 8 + k);
      else for (int k = 0; k < 24; k++) tr.push_back(rng.below(n - 8));
      std::sort(tr.begin(), tr.end());
      tr.erase(std::unique(tr.begin(), tr.end()), tr.end());
    } else {
      for (int k = 0; k < 6; k++) tr.push_back(k);   /* every item always */
    }
    d.tracts.push_back(tr);
    d.wgts.push_back(1);
  }
  return d;
}

/* The shrinking is decided by the number of items still in use: where none
   fall away it never happens (for a negative factor x: while -x <= 1);
   where most do, a negative factor, which compares only the numbers of
   items, shrinks once, and a factor of 0 never does.  (With a positive factor the decision also
   weighs measured times, so its positive case is not asserted here; the
   benchmark shows its passes, fim's filters=.) */
TEST(Apriori, ShrinksOnlyWhereItemsFallAway) {
  DataSet none = clock_data(6, 50, false);
  DataSet fall = clock_data(400, 4000, true);
  for (int mode : { 0, APR_TATREE }) {
    for (double x : { 0.01, 1e9, -1.0, -0.5 }) {
      Job r = job(ref::FREQUENT, -20);
      r.mode = mode; r.filter = x; r.count_only = true;
      Outcome o = mine(none, r);
      ASSERT_EQ(o.rc, 0);
      EXPECT_EQ(o.filters, 0) << "mode " << mode << " factor " << x;
    }
    Job f = job(ref::FREQUENT, 2);      /* (items with >= 2 %) */
    f.mode = mode; f.count_only = true;
    for (double x : { -1.0, -0.1 }) {
      f.filter = x;
      Outcome o = mine(fall, f);
      ASSERT_EQ(o.rc, 0);
      EXPECT_EQ(o.filters, 1) << "mode " << mode << " factor " << x;  /* after the pairs */
    }
    f.filter = 0;
    EXPECT_EQ(mine(fall, f).filters, 0);
  }
}

/*----------------------------------------------------------------------------
  Real data
----------------------------------------------------------------------------*/
struct RealCase { const char *file; double supp; int target; uint64_t count; };

Outcome mine_file(const std::string &file, const Job &r)
{
  TransactionBag *bag = datafile::read_bag(datafile::datadir() + "/" + file);
  if (!bag) { Outcome o; o.rc = 1; return o; }
  return mine(bag, r);
}

TEST(Apriori, RealDataCounts) {
  /* (closed and maximal sets take seconds here: they are benchmark cells) */
  const RealCase cases[] = {
#if defined(__SANITIZE_ADDRESS__)        /* the same runs at higher supports */
    { "mushroom.dat.gz", 20, TARGET_FREQUENT,  53583 },
    { "chess.dat.gz",    70, TARGET_FREQUENT,  48731 },
#else
    { "mushroom.dat.gz", 10, TARGET_FREQUENT, 574431 },
    { "chess.dat.gz",    60, TARGET_FREQUENT, 254944 },
#endif
  };
  for (const RealCase &c : cases)
    for (int mode : { APR_DEFAULT, APR_PERFECT | APR_POST }) {
      Job r = job(c.target, c.supp);
      r.mode = mode; r.count_only = true;
      Outcome o = mine_file(c.file, r);
      if (o.rc == 1) GTEST_SKIP() << c.file << " not found";
      ASSERT_EQ(o.rc, 0);
      EXPECT_EQ(o.count, c.count) << c.file << " " << c.supp << "% target " << c.target
                                  << " mode " << mode;
    }
}

/* the same sets of every size as FP-growth on the sparse data sets */
TEST(Apriori, SparseDataLikeFpGrowth) {
  struct Sparse { const char *file; double supp; } cases[] = {
    { "T10I4D100K.dat.gz", 0.5 }, { "retail.dat.gz", 0.1 } };
  for (const Sparse &c : cases) {
    TransactionBag *bag = datafile::read_bag(datafile::datadir() + "/" + c.file);
    if (!bag) GTEST_SKIP() << c.file << " not found";
    FpGrowthMiner *fpg = fpg_create(TARGET_FREQUENT, c.supp, 100, 100, 1, INT_MAX, 0, 0, 0,
                                    FPG_SIMPLE, FPG_DEFAULT);
    ASSERT_EQ(fpg_data(fpg, bag, 0, 2), 0);
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    ASSERT_EQ(fpg_report(fpg, rep), 0);
    ASSERT_EQ(isr_setup(rep), 0);
    ASSERT_EQ(fpg_mine(fpg, INT_MIN, 0), 0);
    std::vector<uint64_t> want;
    for (int k = 0; k <= isr_capacity(rep); k++) want.push_back(isr_sizecnt(rep, k));
    fpg_delete(fpg, 1);
    Job r = job(ref::FREQUENT, c.supp);
    r.count_only = true;
    Outcome o = mine_file(c.file, r);
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.sizes, want) << c.file;
    EXPECT_GT(o.count, 1000u) << c.file;
  }
}

/*----------------------------------------------------------------------------
  Abort and allocation failures
----------------------------------------------------------------------------*/
DataSet small_data()
{
  return fixture({{1, 2, 3}, {1, 2}, {2, 3, 4}, {1, 3, 4}, {4}, {1, 2, 3, 4}, {}, {2, 4}},
                 {2, 1, 1, 3, 1, 1, 2, 1});
}

TEST(Apriori, AbortFlagStopsMining) {
  DataSet d = small_data();
  for (int target : TARGETS)
    for (int mode : { 0, APR_DEFAULT }) {
      TransactionBag *bag = ref::make_bag(d);
      AprioriMiner *apr = apriori_create(target, 0, INT_MAX, 0, 0, 0, -1, 100, 50, 0, mode);
      ASSERT_EQ(apriori_data(apr, bag, 0, 2), 0);
      ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
      ASSERT_EQ(apriori_report(apr, rep), 0);
      ASSERT_EQ(isr_setup(rep), 0);
      sig_abort(1);
      EXPECT_EQ(apriori_mine(apr, INT_MIN, 0, 0.01), -1) << "target " << target;
      sig_abort(0);
      EXPECT_EQ(isr_repcnt(rep), 0u);
      apriori_delete(apr, 1);
    }
}

/* Building and counting a level stop when the flag is raised: no level is
   added, and with the bag as with the transaction tree the level's
   counters stay as they were. */
TEST(Apriori, CountingPollsTheAbortFlag) {
  std::vector<std::vector<int>> t;
  for (int k = 0; k < 5000; k++) t.push_back({k % 7, 7 + k % 5, 12 + k % 3});
  TransactionBag *bag = ref::make_bag(fixture(t));
  ASSERT_GT(tbg_recode(bag, 1, -1, -1, 2), 0);
  tbg_itsort(bag, +1, 0); tbg_sort(bag, +1, 0); tbg_reduce(bag, 0);
  TransactionTree *tt = tat_create(bag);
  ASSERT_NE(tt, nullptr);
  {                                     /* a level is not built either */
    ItemSetTree *ist = ist_create(tbg_base(bag), 0, 1, 1, 1);
    sig_abort(1);
    EXPECT_EQ(ist_addlvl(ist), -1);
    sig_abort(0);
    EXPECT_EQ(ist_height(ist), 1);
    EXPECT_EQ(ist_addlvl(ist), 0);
    ist_delete(ist);
  }
  for (bool tree : { false, true }) {
    ItemSetTree *ist = ist_create(tbg_base(bag), 0, 1, 1, 1);
    ASSERT_EQ(ist_addlvl(ist), 0);
    sig_abort(1);
    if (tree) ist_countx(ist, tt); else ist_countb(ist, bag);
    sig_abort(0);
    int pair[2] = { 0, ib_cnt(tbg_base(bag)) - 1 };
    uint64_t sum = 0;
    for (int a = 0; a < ib_cnt(tbg_base(bag)); a++)
      for (int b = a + 1; b < ib_cnt(tbg_base(bag)); b++) {
        pair[0] = a; pair[1] = b; sum += ist_supp(ist, pair, 2);
      }
    EXPECT_EQ(sum, 0u) << (tree ? "transaction tree" : "bag");
    ist_delete(ist);
  }
  tat_delete(tt, 0);
  tbg_delete(bag, 1);
}

/* With APR_NOCLEAN the trees outlive the mining run, for inspection, and
   go with the miner. */
TEST(Apriori, KeepsTheTreesOnRequest) {
  long live = tv_alloc_live();
  TransactionBag *bag = ref::make_bag(small_data());
  AprioriMiner *apr = apriori_create(TARGET_FREQUENT, 0, INT_MAX, 0, 0, 0, -1, 100, 100, 0,
                                     APR_TATREE | APR_NOCLEAN);
  ASSERT_EQ(apriori_data(apr, bag, 0, 2), 0);
  ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
  ASSERT_EQ(apriori_report(apr, rep), 0);
  ASSERT_EQ(isr_setup(rep), 0);
  ASSERT_EQ(apriori_mine(apr, INT_MIN, 0, 0.01), 0);
  ASSERT_NE(apriori_istree(apr), nullptr);
  EXPECT_EQ(ist_height(apriori_istree(apr)), 4);
  EXPECT_EQ(ist_supp(apriori_istree(apr), nullptr, 0), 12);   /* the total */
  apriori_delete(apr, 1);
  EXPECT_EQ(tv_alloc_live(), live);
}

TEST(Apriori, AllocationFailuresFailCleanly) {
  DataSet d = small_data();
  for (int target : TARGETS)
    for (int mode : { APR_PERFECT | APR_POST, APR_DEFAULT })
      for (double filter : { 0.01, -1.0 }) {
        Job r = job(target, -1, 0);
        r.mode = mode; r.p.conf = 50; r.filter = filter;
        if (target == ref::MAXIMAL || target == ref::CLOSED) r.p.zmin = 1;
        if (target == ref::FREQUENT && mode == APR_DEFAULT) {
          r.eval = RE_LIFT; r.prune = 2; r.thresh = -1e300;
        }
        for (long n = 1; ; n++) {
          long live = tv_alloc_live();
          TransactionBag *bag = ref::make_bag(d);
          tv_alloc_failat(n);
          Outcome o = mine(bag, r);
          bool failed = tv_alloc_failed();
          tv_alloc_failat(0);
          ASSERT_EQ(tv_alloc_live(), live) << "leak at allocation " << n << ": " << r.str();
          if (o.rc == 0 && !o.nofreq)     /* a failure that was absorbed */
            ASSERT_TRUE(agrees(d, r, "after failing allocation " + std::to_string(n)));
          else
            ASSERT_TRUE(failed) << r.str();
          if (!failed) break;
        }
      }
}

}  // namespace
