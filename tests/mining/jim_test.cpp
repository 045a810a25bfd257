/* JIM: the similarity measures, agreement with the brute-force reference
   (every measure, random generic coefficients, every target and mode),
   the closed/maximal definition among similar sets, perfect extensions
   under the generic measure, degenerate data, abort and allocation
   failures. */
#include "mining/jim.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "mining/harness.h"
#include "mining/listminer_support.h"
#include "reference/adapter.h"
#include "reference/jim_ref.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using ref::DataSet;
using ref::ISet;
using listminer::fixture;

// One mining setup that feeds both sides of a comparison: mine() turns it into the arguments of
// jim_create, and ref::mine_jim reads the same jp. A setting that reaches only one of them shows
// up as a disagreement.
struct Job {
  ref::JimParams jp;
  int mode = JIM_PERFECT;
  bool generic_given = true;            /* pass jp.g (else null) */
  std::string str() const {
    std::ostringstream s;
    s << jp.p.str() << " measure " << jp.measure << " g";
    for (double x : jp.g) s << " " << x;
    // std::hex stays in force on the stream, so the mode is written last; an integer put after it
    // would come out in hexadecimal.
    s << " minsim " << jp.minsim << " eval " << jp.eval << " thresh " << jp.thresh
      << " mode 0x" << std::hex << mode;
    return s.str();
  }
};

// What one run of mine() leaves behind. sets and wgts run in parallel, entry i of one belonging to
// entry i of the other. A run without a frequent item has rc 0 and nofreq set, so that rc stands
// for real failures alone.
struct Outcome {
  int rc = 0;
  bool nofreq = false;
  std::vector<ISet> sets;
  std::vector<double> wgts;             /* similarity of each set */
  std::vector<int> order;               /* item values by code */
  bool wgt0_one = true;                 /* empty-set weight was 1 */
};

// Reporter callback installed by mine(). It turns item codes into item values, as the reference
// knows nothing of the codes, and appends to sets and wgts together to keep their indices aligned.
void on_set(ItemSetReporter *rep, void *data) {
  auto *o = static_cast<Outcome *>(data);
  ISet s;
  for (int i = 0; i < isr_cnt(rep); i++)
    s.items.push_back(ref::item_value(isr_base(rep), isr_itemx(rep, i)));
  s.supp = isr_supp(rep);
  o->sets.push_back(s);
  o->wgts.push_back(isr_wgt(rep));
  // The flag is only ever cleared, so one wrong weight in any reported set is remembered to the
  // end of the run.
  if (isr_wgtx(rep, 0) != 1.0) o->wgt0_one = false;
}

// Consumes the bag on every path: tbg_delete if no miner could be created, jim_delete with flag 1
// otherwise. Each later step runs only while rc is still 0, so the first failure falls through to
// the cleanup at the end.
Outcome mine(TransactionBag *bag, const Job &j) {
  Outcome o;
  const ref::Params &p = j.jp.p;
  // The job holds thresh and minsim as fractions, while the miner is handed percentages: a minsim
  // of 0.6 goes in as 60.
  JimMiner *jim = jim_create(p.target, p.zmin, p.zmax, j.jp.eval, j.jp.measure,
                             j.generic_given ? j.jp.g : nullptr, p.supp,
                             j.jp.thresh * 100, j.jp.minsim * 100, 0, j.mode);
  if (!jim) { tbg_delete(bag, 1); o.rc = -1; return o; }
  o.rc = jim_data(jim, bag, 2);
  // Code -15 means that no item is frequent, which is a valid outcome and not an error.
  if (o.rc == -15) { o.nofreq = true; o.rc = 0; jim_delete(jim, 1); return o; }
  // Read after jim_data has succeeded, so that the reference is given the item order the miner
  // works with.
  for (int i = 0; o.rc == 0 && i < tbg_itemcnt(bag); i++)
    o.order.push_back(ref::item_value(tbg_base(bag), i));
  ItemSetReporter *rep = nullptr;
  if (o.rc == 0 && !(rep = isr_createx(tbg_base(bag), 0))) o.rc = -1;
  if (o.rc == 0) o.rc = jim_report(jim, rep);
  if (o.rc == 0) o.rc = harness::set_border(rep, p.border);
  if (o.rc == 0) isr_setrepo(rep, on_set, &o);
  if (o.rc == 0) o.rc = isr_setup(rep);
  if (o.rc == 0) o.rc = jim_mine(jim);
  // The miner owns the reporter once jim_report has registered it, and jim_delete then frees it.
  // If a step failed before that, it must be freed here, and before jim_delete, because the test
  // still reads jim.
  if (rep && jim_reporter(jim) != rep) isr_delete(rep, 0);
  jim_delete(jim, 1);
  return o;
}

// Equality for similarities. The tolerance is absolute up to a magnitude of 1 and relative above
// it: 1e-9 for b = 0.5, but 1e-6 for b = 1000.
bool same_value(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // Must precede the tolerance test. With b infinite that test would read infinity <= infinity and
  // accept any finite a, while two equal infinities would differ by NaN and be refused.
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

::testing::AssertionResult agrees(const DataSet &d, const Job &j, const std::string &ctx) {
  // The miner runs first because the reference needs the item order it returns.
  Outcome o = mine(ref::make_bag(d), j);
  std::string c = ctx + " " + j.str();
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  if (!o.wgt0_one) return ::testing::AssertionFailure() << c << ": empty-set weight";
  ref::JimResult want = ref::mine_jim(d, j.jp, o.order);
  // The miner stopped before reporting anything, not even the empty set, so nothing may be
  // expected either.
  if (o.nofreq) want.sets.clear();
  // Checks similarities only. A set unknown to want.sims is passed over here and left to
  // same_sets, which compares the sets themselves.
  for (size_t i = 0; i < o.sets.size(); i++) {
    // The lookup uses ascending items, whereas the miner reports them in its own order; sorting a
    // copy leaves the outcome as it was.
    std::vector<int> key = o.sets[i].items;
    std::sort(key.begin(), key.end());
    auto it = want.sims.find(key);
    if (it != want.sims.end() && !same_value(o.wgts[i], it->second))
      return ::testing::AssertionFailure() << c << ": set " << ref::str(o.sets[i])
                                           << " similarity " << o.wgts[i] << ", expected "
                                           << it->second;
  }
  return ref::same_sets(o.sets, want.sets, c);
}

/* whether some frequent set's similarity lies so close to a threshold that
   the two computations may round it to different sides */
bool near(const std::vector<double> &vals, double t, double scale = 1) {
  // Infinities and NaN are skipped, since rounding cannot carry them across a finite threshold.
  // With scale 2 a value of 0.6 counts as near 1.2.
  for (double v : vals)
    if (std::isfinite(v) && std::fabs(v * scale - t) <= 1e-9 * std::max(1.0, std::fabs(t)))
      return true;
  return false;
}

TEST(Jim, MeasureValues) {
  // s is the support, c the number of transactions with at least one of the items, n the total.
  // For s = 2, c = 4, n = 10 Jaccard is 2/4 and Sokal-Michener (2 + 10 - 4)/10 = 0.8. Miner and
  // reference are both held to these constants, so an error common to both is noticed too.
  struct Case { int measure; int s, c, n; double want; } cases[] = {
    { JIM_JACCARD,        2, 4, 10, 0.5 },
    { JIM_FAITH,          1, 3, 10, 0.45 },
    { JIM_KULCZYNSKI,     3, 3, 10, INFINITY },
    { JIM_KULCZYNSKI,     2, 6, 10, 0.5 },
    { JIM_SOKAL_SNEATH_3, 3, 3, 10, INFINITY },
    { JIM_SOKAL_SNEATH_3, 2, 4, 10, 4.0 },
    { JIM_CONSTANT,       2, 4, 10, 0 },
    { JIM_RUSSEL_RAO,     2, 4, 10, 0.2 },
    { JIM_DICE,           2, 4, 10, 4.0 / 6 },
    { JIM_SOKAL_SNEATH_1, 2, 4, 10, 2.0 / 6 },
    { JIM_SOKAL_MICHENER, 2, 4, 10, 0.8 },
    { JIM_ROGERS_TANIMOTO, 2, 4, 10, 8.0 / 12 },
    { JIM_SOKAL_SNEATH_2, 2, 4, 10, 16.0 / 18 },
    { JIM_BARONI_BUSER,   2, 4, 10, (2 + std::sqrt(12.0)) / (4 + std::sqrt(12.0)) },
  };
  for (const Case &c : cases) {
    EXPECT_TRUE(same_value(simfns[c.measure](c.s, c.c, c.n, nullptr), c.want))
        << "measure " << c.measure;
    double g[8] = {};
    EXPECT_TRUE(same_value(ref::jim_similarity(c.measure, g, c.s, c.c, c.n), c.want))
        << "reference measure " << c.measure;
  }
}

/* the generic measure: the internal coefficients, the reduced formula
   chosen by them, equality with the full formula and the default s / c */
TEST(Jim, GenericMeasure) {
  struct Case { double g[8]; int form; } cases[] = {
    { {1, 0, 0, 0, 0, -1, 1, 0}, 3 },         /* default: s / c */
    { {2, 3, 0, 0, 0, 0, 0, 0}, 1 },
    { {1, -1, 1, 0, 1, 0, 0, 0}, 2 },         /* g1 + g2 = 0, g1 != 0 */
    { {0, 0, 0, 1, 1, 1, 1, 0}, 0 },
    { {1, 0, 0, 0, 0, 0, 0, 2}, 0 },
    { {0, 0, 0, 0, 0, 0, 0, 0}, 3 },          /* 0 / 0 */
  };
  SIMFN *forms[4] = { simfns[JIM_GENERIC], nullptr, nullptr, nullptr };
  for (const Case &c : cases) {
    JimMiner *jim = jim_create(0, 1, INT_MAX, 0, JIM_GENERIC, c.g, 10, 0, 0, 0, 0);
    ASSERT_NE(jim, nullptr);
    const double *k = jim_coeffs(jim);
    // The given coefficients weigh s, n - c, n and 1, the internal ones s, c, n and 1. As g1 (n -
    // c) + g2 n = -g1 c + (g1 + g2) n, the default denominator {0, -1, 1, 0} becomes {0, 1, 0, 0},
    // which is just c.
    const double want[8] = { c.g[0], -c.g[1], c.g[1] + c.g[2], c.g[3],
                             c.g[4], -c.g[5], c.g[5] + c.g[6], c.g[7] };
    for (int i = 0; i < 8; i++) EXPECT_EQ(k[i], want[i]) << i;
    // Only the full formula can be named from outside, so for forms 1 to 3 the test asks merely
    // that another function was chosen; the loop below checks its values.
    if (c.form == 0) EXPECT_EQ(jim_simfn(jim), forms[0]);
    else EXPECT_NE(jim_simfn(jim), forms[0]) << c.form;
    for (int s = 1; s <= 4; s++)
      for (int cv = s; cv <= 6; cv++)
        EXPECT_TRUE(same_value(jim_simfn(jim)(s, cv, 9, k), ref::jim_similarity(12, c.g, s, cv, 9)))
            << "s " << s << " c " << cv;
    // This miner never received a bag, so there is none to delete with it.
    jim_delete(jim, 0);
  }
  /* null coefficients and the default vector both give jaccard */
  JimMiner *jim = jim_create(0, 1, INT_MAX, 0, JIM_GENERIC, nullptr, 10, 0, 0, 0, 0);
  for (int s = 1; s <= 4; s++)
    EXPECT_EQ(jim_simfn(jim)(s, 5, 9, jim_coeffs(jim)), simfns[JIM_JACCARD](s, 5, 9, nullptr));
  jim_delete(jim, 0);
  /* the other measures carry zero coefficients */
  jim = jim_create(0, 1, INT_MAX, 0, JIM_DICE, cases[1].g, 10, 0, 0, 0, 0);
  // The vector passed in starts with 2 and 3, so zeros here show that it was ignored and not just
  // empty.
  for (int i = 0; i < 8; i++) EXPECT_EQ(jim_coeffs(jim)[i], 0.0);
  jim_delete(jim, 0);
}

// Draws everything but the minimum similarity, which pick_minsim adds once the data's similarities
// are known.
Job random_job(ref::Rng &rng, const DataSet &d, int target) {
  Job j;
  j.jp.p = ref::random_params(rng, d, target);
  // mine() passes no smax to the miner, so the random value must not stay in the parameters the
  // reference sees.
  j.jp.p.smax = 100;
  j.jp.measure = rng.range(0, 12);
  if (j.jp.measure == JIM_GENERIC) {
    if (rng.chance(0.2)) j.generic_given = false;
    else
      for (double &g : j.jp.g)              /* half-integers: exact sums */
        g = rng.chance(0.4) ? 0 : 0.5 * rng.range(-4, 4);
  }
  j.mode = (rng.chance(0.6) ? JIM_PERFECT : 0) | (rng.chance(0.2) ? JIM_PREFMT : 0)
         | (rng.chance(0.2) ? JIM_CHECKS : 0);
  if (rng.chance(0.2)) {
    j.jp.eval = rng.chance(0.5) ? JIM_EVAL_SIZEWGT : JIM_EVAL_LOGRATIO;
    j.jp.thresh = (j.jp.eval == JIM_EVAL_SIZEWGT) ? rng.uniform() * 1.5 : rng.uniform() - 0.3;
  }
  return j;
}

/* a minimum similarity away from every value that could round either way;
   false if none was found */
bool pick_minsim(ref::Rng &rng, const DataSet &d, Job &j) {
  static const double zeros[] = { 0.0 };
  ref::JimParams all = j.jp;
  // With the minimum at -infinity the similarity rules out no value, so the candidates below are
  // checked against all that might matter.
  all.minsim = -INFINITY;
  std::vector<double> vals = ref::mine_jim(d, all, d.items()).frequent_sims;
  for (int tries = 0; tries < 20; tries++) {
    // Zero gets its own chance as a boundary case. The wider range up to 3 is for measures that
    // can exceed 1, such as Kulczynski.
    double t = rng.chance(0.15) ? zeros[0] : rng.uniform() * (rng.chance(0.3) ? 3 : 1);
    if (j.jp.measure == JIM_GENERIC && rng.chance(0.3)) t = -t;
    if (near(vals, t)) continue;
    j.jp.minsim = t;
    if (j.jp.eval == JIM_EVAL_SIZEWGT) {
      bool bad = false;
      // The size weight compares size times similarity with thresh, so 0.6 at size 2 collides with
      // 1.2. A collision does not depend on t, so drawing again would not help and the job is
      // given up.
      for (int z = 1; z <= 14 && !bad; z++) bad = near(vals, j.jp.thresh, z);
      if (bad) return false;
    }
    return true;
  }
  return false;
}

TEST(Jim, AgreesWithReferenceOnRandomData) {
  for (uint64_t seed = 1; seed <= 1000 / listminer::SCALE; seed++) {
    // One generator drives the shape, the jobs and their minima, so a seed reproduces its whole
    // sequence, skipped jobs included.
    ref::Rng rng(seed);
    DataSet d = ref::random_data(seed, ref::random_shape(rng, 10, 16));
    for (int target : { 0, 1, 2 })
      for (int rep = 0; rep < 3; rep++) {
        Job j = random_job(rng, d, target);
        if (!pick_minsim(rng, d, j)) continue;
        if (j.jp.eval == JIM_EVAL_LOGRATIO) {   /* keep clear of the threshold */
          ref::Params all = j.jp.p;
          // Size limits and border are lifted and all frequent sets are taken, so that no set with
          // a log ratio close to the threshold escapes the check.
          all.target = 0; all.zmin = 0; all.zmax = INT_MAX; all.border.clear();
          bool bad = false;
          for (const ISet &s : ref::mine(d, all))
            bad |= std::fabs(ref::log_ratio(d, s.items, s.supp) - j.jp.thresh) < 1e-9;
          if (bad) continue;
        }
        ASSERT_TRUE(agrees(d, j, ref::context(seed, d, j.jp.p)));
      }
  }
}

// A negative supp is an absolute count and a positive one a percentage: -1 asks for a weight of 1,
// 10 for 10 %.
Job job(int target, double supp, int measure, double minsim, int zmin = 1, int zmax = INT_MAX) {
  Job j;
  j.jp.p.target = target; j.jp.p.supp = supp; j.jp.p.zmin = zmin; j.jp.p.zmax = zmax;
  j.jp.measure = measure; j.jp.minsim = minsim;
  return j;
}

// All eight coefficients are cleared first, so a short list leaves the rest at zero and an empty
// one yields 0 / 0.
Job generic(Job j, std::initializer_list<double> g) {
  std::fill(j.jp.g, j.jp.g + 8, 0.0);
  std::copy(g.begin(), g.end(), j.jp.g);
  return j;
}

/* Fixtures that broke first versions, in every mode. */
TEST(Jim, FixturesAgreeInEveryMode) {
  /* ten items, each in a transaction of its own and all in one shared:
     the covers of the conditional candidates grow with every level up to
     all transactions, far beyond the lists of the parent */
  std::vector<std::vector<int>> spread = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
  // Adds a singleton and a ring pair per item, with 9 joined to 0. Each item then has support 4,
  // and neighbours such as {0, 1} have support 2 and cover 4 + 4 - 2 = 6.
  for (int i = 0; i < 10; i++) spread.push_back({i}), spread.push_back({i, (i + 1) % 10});
  struct Case { const char *name; DataSet d; Job j; } cases[] = {
    { "growing cover lists", fixture(spread), job(0, -1, JIM_CONSTANT, 0) },
    { "growing cover lists, closed", fixture(spread), job(1, -1, JIM_RUSSEL_RAO, 0) },
    /* {1, 2} has the support of {1} but fails the similarity: {1} is
       closed and maximal among the similar sets */
    { "dissimilar superset", fixture({{1, 2}, {1, 2}, {2}, {2}}), job(1, -1, JIM_JACCARD, 0.6) },
    { "dissimilar superset, maximal", fixture({{1, 2}, {1, 2}, {2}, {2}}),
      job(2, -1, JIM_JACCARD, 0.6) },
    /* c / s grows with the cover: 2 keeps the support of {1} but enlarges
       its cover, so it is no perfect extension of {1} */
    { "generic, cover grows", fixture({{1, 2}, {1, 2}, {2}, {1, 3}, {3}}),
      generic(job(0, -1, JIM_GENERIC, 0.5), {0, -1, 1, 0, 1}) },
    { "generic, cover grows, closed", fixture({{1, 2}, {1, 2}, {2}, {1, 2, 3}, {3}}),
      generic(job(1, -1, JIM_GENERIC, 0.5), {0, -1, 1, 0, 1}) },
    /* a measure that falls and rises again along a path */
    { "generic, not monotone", fixture({{1, 2, 3}, {1, 2}, {2, 3}, {3}, {1}, {4, 1}}),
      generic(job(0, -1, JIM_GENERIC, 0.9), {1, 1, 0, 0, 0, 0, 1}) },
    /* +infinity meets every minimum, a value that is not a number none */
    { "infinite values", fixture({{1, 2}, {1, 2}, {1, 2, 3}}), job(2, -1, JIM_KULCZYNSKI, 1e300) },
    { "0 / 0 is infinite", fixture({{1, 2}, {1, 2}, {1, 3}}), generic(job(0, -1, JIM_GENERIC, 1e300), {}) },
    { "not a number", fixture({{1, 2}, {1, 2}, {1, 3}}),
      generic(job(0, -1, JIM_GENERIC, -1e300), {NAN, 0, 0, 0, 1}) },
    { "constant 0 with minimum 0 is frequent mining",
      fixture({{1, 2, 3}, {1, 3}, {2}, {}, {4, 1}}, {1, 2, 1, 3, 0}), job(0, -1, JIM_CONSTANT, 0, 0) },
    { "zmax cuts the search", fixture({{1, 2, 3}, {1, 2, 3}, {1, 2}, {3}}),
      job(1, -1, JIM_JACCARD, 0.2, 1, 2) },
    { "total below the support", fixture({{1, 2}}, {2}), job(0, -3, JIM_CONSTANT, 0) },
  };
  for (auto &c : cases)
    for (int mode : { 0, JIM_PERFECT, JIM_PERFECT | JIM_CHECKS | JIM_PREFMT })
      for (int target : { c.j.jp.p.target, 0, 1, 2 }) {
        // Mode and target replace those of the table entry, so a fixture written for one target is
        // tried with all of them.
        Job j = c.j; j.mode = mode; j.jp.p.target = target;
        EXPECT_TRUE(agrees(c.d, j, c.name));
      }
}

/* the definitions themselves, spelt out on the dissimilar superset */
TEST(Jim, ClosedAndMaximalAmongSimilarSets) {
  // {1, 2} has support 2 and cover 4, so its similarity 0.5 misses the minimum 0.6. {1} and {2}
  // have similarity 1 and no similar superset, which makes both of them closed and maximal.
  DataSet d = fixture({{1, 2}, {1, 2}, {2}, {2}});
  for (int target : { 1, 2 }) {
    Outcome o = mine(ref::make_bag(d), job(target, -1, JIM_JACCARD, 0.6));
    ASSERT_EQ(o.rc, 0);
    EXPECT_TRUE(ref::same_sets(o.sets, {{{1}, 2}, {{2}, 4}}, "target " + std::to_string(target)));
  }
  // At a minimum of exactly 0.5 {1, 2} qualifies and absorbs {1}, which has the same support 2;
  // {2} stays closed with support 4.
  Outcome o = mine(ref::make_bag(d), job(1, -1, JIM_JACCARD, 0.5));
  EXPECT_TRUE(ref::same_sets(o.sets, {{{1, 2}, 2}, {{2}, 4}}, "minimum 0.5"));
}

TEST(Jim, SizeWeightedEvaluation) {
  /* {1}, {2}, {3}: 1 * 1; {1, 2}: 2 * 2/3 */
  DataSet d = fixture({{1, 2}, {1, 2}, {1}, {3}});
  Job j = job(0, -1, JIM_JACCARD, 0);
  // The threshold lies between the 1 of the single items and the 1.33 of the pair.
  j.jp.eval = JIM_EVAL_SIZEWGT; j.jp.thresh = 1.2;
  Outcome o = mine(ref::make_bag(d), j);
  ASSERT_EQ(o.rc, 0);
  EXPECT_TRUE(ref::same_sets(o.sets, {{{1, 2}, 2}}, "size weight"));
}

/* With the constant measure and minimum 0 the similarity prunes nothing:
   the closed and maximal sets of mushroom at 10 % are the usual ones. */
TEST(Jim, RealDataWithoutSimilarityPruning) {
  if (listminer::SCALE > 1) GTEST_SKIP() << "counts only: checked in the release build";
  std::string path = datafile::datadir() + "/mushroom.dat.gz";
  for (auto [target, count] : { std::pair{1, 4885}, std::pair{2, 547} }) {
    // Read anew for each target, because jim_delete with flag 1 takes the bag along.
    TransactionBag *bag = datafile::read_bag(path);
    if (!bag) GTEST_SKIP() << path << " not found";
    JimMiner *jim = jim_create(target, 1, INT_MAX, 0, JIM_CONSTANT, nullptr, 10, 0, 0, 0,
                               JIM_PERFECT);
    ASSERT_EQ(jim_data(jim, bag, 2), 0);
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    ASSERT_EQ(jim_report(jim, rep), 0);
    ASSERT_EQ(isr_setup(rep), 0);
    ASSERT_EQ(jim_mine(jim), 0);
    // Must be read before jim_delete, which frees the reporter as well.
    EXPECT_EQ(isr_repcnt(rep), (uint64_t)count) << "target " << target;
    jim_delete(jim, 1);
  }
}

// The total weight is 12, of which the empty transaction contributes 2 without supporting any
// item.
DataSet small_data() {
  return fixture({{1, 2, 3}, {1, 2}, {2, 3, 4}, {1, 3, 4}, {4}, {1, 2, 3, 4}, {}, {2, 4}},
                 {2, 1, 1, 3, 1, 1, 2, 1});
}

TEST(Jim, AbortFlagStopsMining) {
  for (int target : { 0, 1, 2 }) {
    TransactionBag *bag = ref::make_bag(small_data());
    JimMiner *jim = jim_create(target, 0, INT_MAX, 0, JIM_CONSTANT, nullptr, -1, 0, 0, 0,
                               JIM_PERFECT);
    ASSERT_EQ(jim_data(jim, bag, 2), 0);
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    ASSERT_EQ(jim_report(jim, rep), 0);
    ASSERT_EQ(isr_setup(rep), 0);
    // Raised only after the setup, so that jim_mine is the one call that meets it.
    sig_abort(1);
    // A mismatch here must not leave the test, or the flag would stay raised for the tests that
    // follow.
    EXPECT_EQ(jim_mine(jim), -1);
    sig_abort(0);
    // The minimum size is 0, so this also shows that not even the empty set was reported.
    EXPECT_EQ(isr_repcnt(rep), 0u);
    jim_delete(jim, 1);
  }
}

TEST(Jim, AllocationFailuresFailCleanly) {
  DataSet d = small_data();
  for (int target : { 0, 1, 2 })
    for (int mode : { 0, JIM_PERFECT }) {
      Job j = job(target, -1, target == 2 ? JIM_JACCARD : JIM_CONSTANT, target == 2 ? 0.3 : 0);
      j.mode = mode;
      // A run that finds no frequent item counts as having no result, which sweep accepts only if
      // an allocation failed. The second function mines the data afresh with failures switched
      // off, so it also shows that the failed run left nothing behind that spoils a later one.
      EXPECT_TRUE(listminer::sweep(d, j.str(), [&](TransactionBag *bag) {
        Outcome o = mine(bag, j);
        return o.rc == 0 && !o.nofreq;
      }, [&](long n) { return agrees(d, j, "after failing allocation " + std::to_string(n)); }));
    }
}

}  // namespace
