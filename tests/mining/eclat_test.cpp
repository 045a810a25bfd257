/* Eclat: agreement with the reference miner on random data for every
   variant (and the automatic choice), target and mode, the normalisation
   of the parameters, fixtures of faults, real data counts, abort and
   allocation failures. */
#include "mining/eclat/eclat.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <sstream>

#include <gtest/gtest.h>

#include "mining/eclat/ecl_int.h"
#include "mining/eclat_run.h"
#include "mining/harness.h"
#include "reference/adapter.h"
#include "reference/reference.h"
#include "report/ruleval.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using ref::DataSet;
using ref::ISet;

#ifdef __SANITIZE_ADDRESS__
constexpr int SCALE = 4;                /* fewer seeds in the sanitizer build */
#else
constexpr int SCALE = 1;
#endif

using Job = ecltest::EclJob;
using ecltest::Outcome;

Outcome mine(TransactionBag *bag, const Job &r) { return ecltest::ecl_run(bag, r); }
Outcome mine(const DataSet &d, const Job &r) { return mine(ref::make_bag(d), r); }

::testing::AssertionResult agrees(const DataSet &d, const Job &r, const std::string &ctx)
{
  Outcome o = mine(d, r);
  std::string c = ctx + " " + r.str();
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  if (ref::resolve_target(r.p.target) == ref::RULES)
    return ref::same_rules(o.got.rules, ref::mine_rules(d, r.p), c);
  ref::Params p = r.p;
  if ((r.eval & ECL_EVAL_MASK) == ECL_LOGRATIO) { p.eval_logrto = true; p.thresh = r.thresh / 100; }
  std::vector<ISet> want = ref::mine(d, p);
  if (o.nofreq) std::erase_if(want, [](const ISet &s) { return s.items.empty(); });
  return ref::same_sets(o.got.sets, want, c);
}

const int TARGETS[] = { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS, ref::RULES };

/* packing 0 or 16 (or a few), perfect extensions, reorder, tail pruning,
   the horizontal/vertical checks, pre-formatting */
int random_mode(ref::Rng &rng)
{
  int mode = rng.chance(0.5) ? 16 : rng.range(0, 3) * 5;
  if (rng.chance(0.5)) mode |= ECL_PERFECT;
  if (rng.chance(0.5)) mode |= ECL_REORDER;
  if (rng.chance(0.5)) mode |= ECL_TAIL;
  if (rng.chance(0.3)) mode |= ECL_HORZ;
  if (rng.chance(0.3)) mode |= ECL_VERT;
  if (rng.chance(0.2)) mode |= ECL_PREFMT;
  return mode;
}

TEST(Eclat, AgreesWithReferenceOnRandomData) {
  for (uint64_t seed = 1; seed <= 400 / SCALE; seed++) {
    ref::Rng rng(seed);
    ref::GenParams gp = ref::random_shape(rng);
    if (rng.chance(0.2)) gp.pappear = 0.3;
    DataSet d = ref::random_data(seed, gp);
    for (int target : TARGETS) {
      Job r;
      r.p = ref::random_params(rng, d, target);
      for (int variant = 0; variant <= ECL_AUTO; variant++) {
        r.variant = variant;
        r.mode = random_mode(rng);
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p)));
      }
    }
  }
}

TEST(Eclat, EvaluationPathAgreesWithReference) {
  for (uint64_t seed = 1000; seed < 1000 + 150 / SCALE; seed++) {
    ref::Rng rng(seed);
    DataSet d = ref::random_data(seed, ref::random_shape(rng, 8, 14));
    for (int target : { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS }) {
      Job r;
      r.p = ref::random_params(rng, d, target);
      r.variant = rng.range(0, ECL_AUTO);
      r.mode = random_mode(rng);
      static const int finite[] = { RE_SUPP, RE_CONF, RE_CONFDIFF, RE_LIFT, RE_LIFTDIFF,
                                    RE_LIFTQUOT, RE_IMBAL, RE_KULC, RE_KULCDIFF };
      int m = finite[rng.below(9)];
      r.eval = m | (rng.chance(0.3) ? INT_MIN : 0);
      r.agg = rng.range(0, 3);
      r.prune = rng.chance(0.5) ? INT_MIN : 0;
      r.thresh = (reinfo[m].dir > 0) ? -1e300 : (reinfo[m].dir < 0) ? 1e300 : 0;
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p)));
    }
  }
}

DataSet fixture(std::vector<std::vector<int>> tracts, std::vector<int> wgts = {})
{
  DataSet d;
  d.tracts = std::move(tracts);
  d.wgts = wgts.empty() ? std::vector<int>(d.tracts.size(), 1) : std::move(wgts);
  return d;
}

Job job(int target, double supp, int zmin = 1, int zmax = INT_MAX)
{
  Job r;
  r.p.target = target; r.p.supp = supp; r.p.zmin = zmin; r.p.zmax = zmax;
  return r;
}

/* every variant and mode on fixtures that have broken miners */
TEST(Eclat, FixturesAgreeInEveryVariantAndMode) {
  struct Case { const char *name; DataSet d; Job r; } cases[] = {
    /* the closed/maximal checks must not act for frequent sets */
    { "checks on frequent sets", fixture({{1, 2}, {1}}), job(ref::FREQUENT, -1) },
    { "checks on generators", fixture({{1, 2}, {1}, {2, 3}}), job(ref::GENERATORS, -1, 0) },
    /* a perfect extension of the empty set is not maximal beside {1,2}, {1,3} */
    { "maximal with a full item", fixture({{1, 2}, {1, 3}}), job(ref::MAXIMAL, -1) },
    /* the empty set is not closed when an item has full support */
    { "closed empty set", fixture({{1, 2}, {1, 3}}), job(ref::CLOSED, -1, 0) },
    { "generator above zmin", fixture({{1}, {2}, {1, 2}}), job(ref::GENERATORS, -1, 2) },
    { "zero support", fixture({{1}, {2}, {3}}), job(ref::FREQUENT, 0, 0) },
    /* weights other than 1 and weight 0 (the bit variant once counted
       transactions, other variants saw the weight-0 ones) */
    { "weights", fixture({{1, 2}, {1}, {2, 3}, {1, 2, 3}, {3}}, {3, 0, 2, 1, 0}),
      job(ref::FREQUENT, -2, 0) },
    { "weight 0 hides a superset", fixture({{1, 2}, {1}}, {1, 0}), job(ref::CLOSED, -1, 0) },
    { "weight 0 maximal", fixture({{1, 2}, {1, 3}}, {1, 0}), job(ref::MAXIMAL, -1) },
    { "all weight 0", fixture({{1, 2}, {1}}, {0, 0}), job(ref::CLOSED, 0, 0) },
    { "total below support", fixture({{1, 2}}, {2}), job(ref::FREQUENT, -3, 0) },
    { "zmax cuts the recursion", fixture({{1, 2, 3}, {1, 2, 3}, {1, 2}, {3}}),
      job(ref::CLOSED, -1, 1, 2) },
    { "maximal beyond zmax", fixture({{1, 2, 3}, {1, 2, 3}, {1, 2}}), job(ref::MAXIMAL, -2, 1, 2) },
    /* equal transaction lists: an empty difference set with full support */
    { "equal lists", fixture({{1, 2, 3}, {1, 2}, {1, 2, 4}, {3}}), job(ref::FREQUENT, -1) },
    { "shared prefixes", fixture({{1, 2, 3}, {1, 2, 4}, {1, 2}, {1, 5}}), job(ref::CLOSED, -1) },
  };
  for (auto &c : cases)
    for (int variant = 0; variant <= ECL_AUTO; variant++)
      for (int mode : { 0, 0x20, 0x1f | 0x20, 0x17f, 0x40, 0x220, 0x420, 0x600 | 0x17f }) {
        c.r.variant = variant; c.r.mode = mode;
        EXPECT_TRUE(agrees(c.d, c.r, c.name));
      }
}

/* conditional databases of 16 and 17 frequent items with reordering: the
   first goes to the machine alone, the second is delivered; the list and
   range variants hand the 16 most frequent items to the machine */
TEST(Eclat, MachineAndDeliveryAgree) {
  for (int n : { 16, 17, 21 }) {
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
      base.mode = ECL_PERFECT;
      Outcome want = mine(d, base);
      ASSERT_EQ(want.rc, 0);
      for (int variant : { ECL_LISTS, ECL_RANGES, ECL_OCCDLV })
        for (int mode : { 0x1f, 0x1f | ECL_PERFECT | ECL_REORDER, 0x17f, 0x10 | 0x40 }) {
          Job r = base; r.variant = variant; r.mode = mode;
          Outcome o = mine(d, r);
          ASSERT_EQ(o.rc, 0);
          EXPECT_TRUE(ref::same_sets(o.got.sets, want.got.sets,
                                     std::to_string(n) + " items, " + r.str()));
        }
    }
  }
}

/* Sparse data over many items (beyond the reference's reach), where
   occurrence deliver visits only the lists a level filled: its own checks,
   the automatic choice and the range variant give the sets and supports
   of the basic variant with the reporter's filter. */
TEST(Eclat, ManyItemsAgree) {
  for (uint64_t seed = 1; seed <= 12 / SCALE; seed++) {
    ref::Rng rng(seed);
    int items = rng.range(100, 400), cnt = rng.range(200, 600);
    std::vector<std::vector<int>> t;
    std::vector<int> w;
    for (int k = 0; k < cnt; k++) {
      std::vector<int> tr;
      for (int n = rng.range(0, 7); --n >= 0; ) {
        /* skewed, so that some items and pairs are frequent */
        int x = rng.chance(0.5) ? rng.below(12) : rng.below(items);
        if (std::find(tr.begin(), tr.end(), x) == tr.end()) tr.push_back(x);
      }
      t.push_back(tr);
      w.push_back(rng.chance(0.1) ? 0 : rng.range(1, 3));
    }
    DataSet d = fixture(t, w);
    for (int target : { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL }) {
      Job base = job(target, -rng.range(2, 6));
      base.mode = ECL_PERFECT;
      Outcome want = mine(d, base);
      ASSERT_EQ(want.rc, 0);
      for (int variant : { ECL_OCCDLV, ECL_AUTO, ECL_RANGES })
        for (int mode : { ECL_DEFAULT, 0x20, 0x10 | 0x20 | ECL_HORZ }) {
          Job r = base; r.variant = variant; r.mode = mode;
          Outcome o = mine(d, r);
          ASSERT_EQ(o.rc, 0);
          EXPECT_TRUE(ref::same_sets(o.got.sets, want.got.sets,
                                     "seed " + std::to_string(seed) + ", " + r.str()));
        }
    }
  }
}

/* Dense data over more transactions than the reference can take (up to
   24 words per vector): the bit vector variant with each of its kernels
   (portable, popcount instruction, AVX-512 where the processor has them),
   with and without the machine, with its own checks and with zmax, on unit
   and on mixed weights (0 included), gives the sets and supports of the
   basic variant with the reporter's filter. */
TEST(Eclat, BitVectorsAgreeOnDenseData) {
  for (uint64_t seed = 1; seed <= 8 / SCALE; seed++) {
    ref::Rng rng(seed);
    int items = rng.range(24, 36), cnt = rng.range(520, 1500);
    bool unit = (seed % 2) == 1;
    /* four patterns of 14 items; a transaction holds most of one pattern
       and a few other items, so that the vectors' spans shrink and more
       than 16 items are frequent */
    std::vector<std::vector<bool>> pat(4, std::vector<bool>(items));
    for (auto &q : pat) for (int k = 0; k < 14; k++) q[rng.below(items)] = true;
    std::vector<std::vector<int>> t;
    std::vector<int> w;
    for (int k = 0; k < cnt; k++) {
      std::vector<int> tr;
      const std::vector<bool> &q = pat[rng.below(4)];
      for (int i = 0; i < items; i++)
        if (rng.chance(q[i] ? 0.85 : 0.08)) tr.push_back(i);
      t.push_back(tr);
      w.push_back(unit ? 1 : (rng.chance(0.1) ? 0 : rng.range(1, 3)));
    }
    DataSet d = fixture(t, w);
    for (int target : { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL }) {
      Job base = job(target, rng.range(8, 14), 1, rng.chance(0.5) ? rng.range(2, 5) : INT_MAX);
      base.mode = ECL_PERFECT;
      Outcome want = mine(d, base);
      ASSERT_EQ(want.rc, 0);
      for (int cap = 0; cap <= 2; cap++) {
        int old = tarvo::ecl::bit_kernels(cap);
        for (int mode : { ECL_DEFAULT, ECL_PERFECT | ECL_VERT, 0x160, ECL_PERFECT | 8, 0x10 }) {
          Job r = base; r.variant = ECL_BITS; r.mode = mode;
          Outcome o = mine(d, r);
          EXPECT_EQ(o.rc, 0);
          EXPECT_TRUE(ref::same_sets(o.got.sets, want.got.sets, "seed " + std::to_string(seed)
                                     + ", kernels " + std::to_string(cap) + ", " + r.str()));
        }
        tarvo::ecl::bit_kernels(old);
      }
    }
  }
}

TEST(Eclat, NormalisesTargetVariantAndMode) {
  struct Case { int target, variant, mode, eval; int t, v, m; } cases[] = {
    { 1,  6, 0x17f, 0, TARGET_CLOSED,     ECL_OCCDLV, 0x620 },
    { 2,  1, 0x77f, 0, TARGET_MAXIMAL,    ECL_LISTS,  0x720 },
    { 2,  1, 0x17f, 0, TARGET_MAXIMAL,    ECL_LISTS,  0x13f },
    { 0,  1, 0x37f, 0, TARGET_FREQUENT,   ECL_LISTS,  0x07f },
    { 4,  4, 0x000, 0, TARGET_GENERATORS, ECL_TABLE,  0x020 },
    { 0,  5, 0x77f, 0, TARGET_FREQUENT,   ECL_RANGES, 0x03f },
    { 1,  8, 0x67f, 0, TARGET_CLOSED,     ECL_AUTO,   0x03f },
    { 0,  8, 0x17f, 0, TARGET_FREQUENT,   ECL_AUTO,   0x07f },
    { 12, 8, 0x1ff, 0, TARGET_RULES,      ECL_AUTO,   0x0e0 },
    { 12, 6, 0x1ff, 0, TARGET_RULES,      ECL_OCCDLV, 0x0e0 },
    { 0,  6, 0x17f, 5, TARGET_FREQUENT,   ECL_OCCDLV, 0x060 },
    { 0, 99, 0x17f, 0, TARGET_FREQUENT,   ECL_BASIC,  0x060 },
    { 0, -1, 0x17f, 0, TARGET_FREQUENT,   ECL_BASIC,  0x060 },
  };
  for (const Case &c : cases) {
    EclatMiner *ecl = eclat_create(c.target, 10, 100, 80, 1, 5, c.eval, 0, 0, c.variant, c.mode);
    ASSERT_NE(ecl, nullptr);
    EXPECT_EQ(eclat_target(ecl), c.t);
    EXPECT_EQ(eclat_variant(ecl), c.v);
    EXPECT_EQ(eclat_mode(ecl), c.m) << std::hex << c.mode << " variant " << c.variant;
    EXPECT_EQ(eclat_conf(ecl), (c.t == TARGET_RULES) ? 0.8 : 1.0);
    eclat_delete(ecl, 0);
  }
}

/* the automatic choice: bit vectors for dense data (closed sets with their
   own checks, maximal sets without the machine), occurrence deliver for
   sparse data (closed/maximal: with its checks, no machine) and for rules;
   no item frequent: no division by zero */
TEST(Eclat, AutomaticChoice) {
  /* n items, 100 transactions of weight 1: with p pairs the sizes sum to
     100 + p, the density is (100 + p) / (100 n) */
  auto data = [](int n, int pairs) {
    std::vector<std::vector<int>> t;
    for (int i = 0; i < 100; i++)
      if (i < pairs) t.push_back({ i % n, (i + 1) % n });
      else t.push_back({ i % n });
    return fixture(t);
  };
  constexpr int CHECKS = ECL_HORZ | ECL_VERT;
  struct Case { int target, items, pairs; double supp; int variant, bits; } cases[] = {
    { TARGET_CLOSED,   10, 10, -1, ECL_BITS,   ECL_VERT },
    { TARGET_CLOSED,  100,  0, -1, ECL_OCCDLV, CHECKS },
    { TARGET_MAXIMAL,  10, 10, -1, ECL_BITS,   0 },
    { TARGET_FREQUENT, 10, 10, -1, ECL_BITS,   ECL_FIM16 },
    { TARGET_FREQUENT, 50,  0, -1, ECL_BITS,   ECL_FIM16 },   /* 0.02: small vectors */
    { TARGET_FREQUENT,100,  0, -1, ECL_OCCDLV, ECL_FIM16 },
    { TARGET_RULES,    10, 10, -1, ECL_OCCDLV, 0 },
    { TARGET_CLOSED,   10, 10, -1000, ECL_OCCDLV, CHECKS },
  };
  for (const Case &c : cases) {
    EclatMiner *ecl = eclat_create(c.target, c.supp, 100, 100, 1, INT_MAX, 0, 0, 0,
                                   ECL_AUTO, ECL_DEFAULT);
    TransactionBag *bag = ref::make_bag(data(c.items, c.pairs));
    int rc = eclat_data(ecl, bag, 0, 2);
    EXPECT_EQ(rc, (c.supp < -100) ? -15 : 0);
    EXPECT_EQ(eclat_variant(ecl), c.variant) << c.target << " " << c.items << " " << c.pairs;
    EXPECT_EQ(eclat_mode(ecl) & (CHECKS | ECL_FIM16), c.bits)
      << c.target << " " << c.items << " " << c.pairs;
    eclat_delete(ecl, 1);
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
    if (!bag) GTEST_SKIP() << path << " not found";
    Job r = job(c.target, c.supp);
    r.variant = variant; r.mode = ECL_DEFAULT; r.count_only = true;
    Outcome o = mine(bag, r);
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.count, c.count) << c.file << " " << c.supp << "% target " << c.target
                                << " variant " << variant;
  }
}

TEST(Eclat, RealDataCounts) {
  const RealCase cases[] = {
    { "mushroom.dat.gz", 10, TARGET_FREQUENT, 574431 },
    { "mushroom.dat.gz", 10, TARGET_CLOSED,     4885 },
    { "mushroom.dat.gz", 10, TARGET_MAXIMAL,     547 },
    { "chess.dat.gz",    60, TARGET_CLOSED,    98392 },
    { "chess.dat.gz",    60, TARGET_MAXIMAL,    3323 },
  };
  /* the sanitizer build runs the automatic choice and the checks on
     mushroom only */
  bool full = (SCALE == 1);
  for (const RealCase &c : cases) {
    bool chess = std::string(c.file) == "chess.dat.gz";
    if (!full && chess) continue;
    if (!full) count_real(c, { ECL_AUTO });
    else if (chess) count_real(c, { 0, 1, 2, 3, 4, 5, 7, 8 });
    else count_real(c, { 0, 1, 2, 3, 4, 5, 6, 7, 8 });
  }
  /* the checks of variants 1 and 6 on their own (occurrence deliver with
     its checks is meant for sparse data and slow on chess) */
  for (const RealCase &c : cases) {
    if ((c.target == TARGET_FREQUENT) || (std::string(c.file) == "chess.dat.gz")) continue;
    std::string path = datafile::datadir() + "/" + c.file;
    for (int variant : { ECL_LISTS, ECL_OCCDLV })
      for (int checks : { ECL_HORZ, ECL_VERT }) {
        if (!full && (checks == ECL_VERT)) continue;
        TransactionBag *bag = datafile::read_bag(path);
        if (!bag) GTEST_SKIP() << path << " not found";
        Job r = job(c.target, c.supp);
        r.variant = variant; r.mode = ECL_PERFECT | checks; r.count_only = true;
        Outcome o = mine(bag, r);
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(o.count, c.count) << c.file << " variant " << variant << " checks " << checks;
      }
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

TEST(Eclat, AbortFlagStopsMining) {
  DataSet d = small_data();
  for (int target : TARGETS)
    for (int variant = 0; variant <= ECL_AUTO; variant++)
      for (int mode : { ECL_DEFAULT, ECL_DEFAULT | ECL_HORZ }) {
        TransactionBag *bag = ref::make_bag(d);
        EclatMiner *ecl = eclat_create(target, -1, 100, 50, 0, INT_MAX, 0, 0, 0, variant, mode);
        ASSERT_EQ(eclat_data(ecl, bag, 0, 2), 0);
        ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
        ASSERT_EQ(eclat_report(ecl, rep), 0);
        ASSERT_EQ(isr_setup(rep), 0);
        sig_abort(1);
        EXPECT_EQ(eclat_mine(ecl, INT_MIN, 0), -1) << "target " << target << " variant " << variant;
        sig_abort(0);
        EXPECT_EQ(isr_repcnt(rep), 0u);
        eclat_delete(ecl, 1);
      }
}

TEST(Eclat, AllocationFailuresFailCleanly) {
  DataSet d = small_data();
  for (int target : TARGETS)
    for (int variant = 0; variant <= ECL_AUTO; variant++)
      for (int mode : { 0x20, ECL_DEFAULT, ECL_DEFAULT | ECL_VERT, 0x40 | 0x10 }) {
        Job r = job(target, -1, 0);
        r.variant = variant; r.mode = mode; r.p.conf = 50;
        if (target == ref::MAXIMAL || target == ref::CLOSED) r.p.zmin = 1;
        if (target == ref::FREQUENT) r.eval = (mode == 0x20) ? RE_LIFT : 0;
        r.thresh = -1e300;
        for (long n = 1; ; n++) {
          long live = tv_alloc_live();
          TransactionBag *bag = ref::make_bag(d);
          tv_alloc_failat(n);
          Outcome o = mine(bag, r);
          bool failed = tv_alloc_failed();
          tv_alloc_failat(0);
          ASSERT_EQ(tv_alloc_live(), live) << "leak at allocation " << n << ": " << r.str();
          if (o.rc == 0 && !o.nofreq)
            ASSERT_TRUE(agrees(d, r, "after failing allocation " + std::to_string(n)));
          else
            ASSERT_TRUE(failed) << r.str();
          if (!failed) break;
        }
      }
}

}  // namespace
