/* Parallel FP-growth: agreement with the reference miner for every item set
   target and 1, 2, 3 and 8 threads, the same counts on real data with one
   and with all threads, abort during a parallel run and allocation failures
   with 4 threads.

   The work is split by top-level item: every frequent item of a data set is
   a branch mined by its own reporter, whatever the number of threads, so
   even the small random data sets (up to 14 items) are split into several
   branches whose filters know only their own sets; 2, 3 and 8 threads
   additionally take those branches in different interleavings. */
#include "mining/fpgrowth/fpgrowth.h"
#include "mining/fpgrowth/fpg_par.h"
#include "mining/fpgrowth/fptree.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <chrono>
#include <climits>
#include <sched.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "mining/harness.h"
#include "reference/adapter.h"
#include "reference/reference.h"
#include "util/alloc.h"
#include "util/failmode.h"
#include "util/sigint.h"

namespace {

using ref::DataSet;
using tarvo::fpg::PAR_AUTO;
using tarvo::fpg::PAR_LOCAL;
using tarvo::fpg::PAR_JOURNAL;
using tarvo::fpg::PAR_LEVELS;

#if defined(__SANITIZE_THREAD__)       /* the races, not the coverage */
constexpr int SEEDS = 12;
constexpr bool TSAN = true, SANITIZED = true;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int SEEDS = 40;
constexpr bool TSAN = false, SANITIZED = true;
#else
constexpr bool TSAN = false, SANITIZED = false;
constexpr int SEEDS = 150;
#endif

struct ParRun {
  ref::Params p;
  int variant = FPG_AUTO;
  int mode = FPG_DEFAULT;
  int threads = 1;
  int split = PAR_AUTO;
  bool count_only = false;
  const char *out = nullptr;            /* write the sets as text to this file */
  bool values = false;                  /* item values (ref::make_bag) as names */
  int later = 0;                        /* threads set after fpg_data (0: none) */
  bool aborted = false;                 /* the abort flag raised before fpg_mine */
  bool solo = false;                    /* small data prepared by the caller alone
                                           (else in stages on every thread) */
  int lag = 0;                          /* worker k sets itself up k * lag us late */
};

struct Result {
  int rc = 0;
  bool nofreq = false;
  uint64_t count = 0;
  ref::Collector got;
};

Result mine(TransactionBag *bag, const ParRun &r)
{
  Result o;
  if (!bag) { o.rc = -1; return o; }
  FpGrowthMiner *fpg = fpg_create(r.p.target, r.p.supp, r.p.smax, 100, r.p.zmin,
                                  r.p.zmax, 0, 0, 0, r.variant, r.mode);
  if (!fpg) { tbg_delete(bag, 1); o.rc = -1; return o; }
  fpg_setthreads(fpg, r.threads);
  fpg->split = r.split;
  tarvo::fpg::par_setsolo(r.solo ? -1 : 0);
  tarvo::fpg::par_setlag(r.lag);
  struct Restore { ~Restore() { tarvo::fpg::par_setsolo(-1); tarvo::fpg::par_setlag(0); } } restore;
  /* (closed sets on dense data through the filter: decided by the simple
     variant they would stay on one thread) */
  o.rc = fpg_data(fpg, bag, FPG_CMFILTER, 2);
  if (r.later > 0) fpg_setthreads(fpg, r.later);
  if (o.rc == TV_NOFREQ) { o.nofreq = true; o.rc = 0; fpg_delete(fpg, 1); return o; }
  ItemSetReporter *rep = nullptr;
  if (o.rc == 0 && !(rep = isr_createx(tbg_base(bag), 0))) o.rc = -1;
  if (o.rc == 0) o.rc = fpg_report(fpg, rep);
  if (o.rc == 0) o.rc = harness::set_border(rep, r.p.border);
  if (o.rc == 0 && r.out && r.values) { /* item values as names */
    std::vector<std::string> names;
    for (int i = 0; i < ib_cnt(tbg_base(bag)); i++)
      names.push_back(std::to_string(ref::item_value(tbg_base(bag), i)));
    std::vector<const char*> ptrs;
    for (const std::string &n : names) ptrs.push_back(n.c_str());
    o.rc = isr_setnames(rep, ptrs.data());
  }
  if (o.rc == 0 && r.out) o.rc = isr_open(rep, nullptr, r.out);
  else if (o.rc == 0 && !r.count_only) o.got.attach(rep);
  if (o.rc == 0) o.rc = isr_setup(rep);
  if (o.rc == 0 && r.aborted) sig_abort(1);
  if (o.rc == 0) o.rc = fpg_mine(fpg, INT_MIN, 0);
  if (r.aborted) sig_abort(0);
  if (rep) o.count = isr_repcnt(rep);
  if (rep && fpg_reporter(fpg) != rep && (isr_delete(rep, 0) != 0)) o.rc = -1;
  fpg_delete(fpg, 1);
  return o;
}

::testing::AssertionResult agrees(const DataSet &d, const ParRun &r, const std::string &ctx,
                                  std::vector<ref::ISet> want)
{
  Result o = mine(ref::make_bag(d), r);
  std::string c = ctx + " variant " + std::to_string(r.variant) + " mode "
                + std::to_string(r.mode) + " threads " + std::to_string(r.threads);
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  if (o.nofreq) std::erase_if(want, [](const ref::ISet &s) { return s.items.empty(); });
  if (r.count_only)                     /* the workers' counters, summed */
    return (o.count == want.size()) ? ::testing::AssertionSuccess()
         : ::testing::AssertionFailure() << c << ": counted " << o.count
                                         << ", reference " << want.size();
  return ref::same_sets(o.got.sets, want, c);
}

const int TARGETS[] = { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS };

TEST(ParallelFpGrowth, AgreesWithReferenceForEveryThreadCount) {
  for (uint64_t seed = 1; seed <= SEEDS; seed++) {
    ref::Rng rng(seed);
    DataSet d = ref::random_data(seed, ref::random_shape(rng, 14, 24));
    for (int target : TARGETS) {
      ParRun r;
      r.p = ref::random_params(rng, d, target);
      r.variant = rng.range(0, 4);      /* every variant runs the same way */
      r.mode = rng.chance(0.5) ? FPG_DEFAULT : rng.range(0, 0x1ff);
      std::vector<ref::ISet> want = ref::mine(d, r.p);
      /* closed and maximal sets: the branch-local decision at every
         thread count (the small data sets would pick the journals), the
         journals filtered again once; then counting only */
      for (int threads : { 1, 2, 3, 8 }) {
        r.threads = threads;
        r.split = PAR_LOCAL;
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p), want));
      }
      if ((target == ref::CLOSED) || (target == ref::MAXIMAL)) {
        r.split = PAR_JOURNAL;
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p) + " journals", want));
        r.split = PAR_LEVELS;
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p) + " levels", want));
      }
      r.split = PAR_LOCAL;
      if (seed % 4 == 0) {              /* the later workers come to stages */
        r.threads = 8; r.lag = 300;     /* done without them; the caller */
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p) + " late workers", want));
        r.lag = 0;                      /* waits for their set-up */
      }
      r.solo = true;                    /* the caller prepares alone */
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p) + " solo", want));
      r.solo = false;
      r.count_only = true;
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p) + " count only", want));
    }
  }
}

/* Sparse data sets of many transactions over more items, at low support:
   the branch trees are deep enough that paths merge whose check-only items
   differ in part (closed sets keep the items common to a node's
   transactions, maximal sets count them), and the first items' branches
   hold many check-only items.  Also the allocation failures of that path. */
TEST(ParallelFpGrowth, SparseClosedAndMaximalSetsAgreeWithTheReference) {
  for (uint64_t seed = 1; seed <= SEEDS / 5; seed++) {
    ref::Rng rng(seed);
    ref::GenParams gp = ref::random_shape(rng, 18, 160);
    gp.pdup = 0.1;
    DataSet d = ref::random_data(seed, gp);
    for (int target : { ref::CLOSED, ref::MAXIMAL }) {
      ParRun r;
      r.p = ref::random_params(rng, d, target);
      r.p.supp = -rng.range(1, 4);      /* absolute: low on many transactions */
      r.mode = rng.chance(0.5) ? FPG_DEFAULT : rng.range(0, 0x1ff);
      r.split = PAR_LOCAL;
      std::vector<ref::ISet> want = ref::mine(d, r.p);
      for (int threads : { 2, 8 }) {
        r.threads = threads;
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p), want));
      }
      r.split = PAR_LEVELS;
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p) + " levels", want));
    }
  }
  ref::GenParams gp;
  gp.nitems = 12; gp.ntracts = 40; gp.maxwgt = 2; gp.pdup = 0.1;
  DataSet d = ref::random_data(7, gp);
  for (int split : { PAR_LOCAL, PAR_LEVELS })
  for (int target : { ref::CLOSED, ref::MAXIMAL }) {
    ParRun r;
    r.p.target = target; r.p.supp = -2; r.p.zmin = 0;
    r.threads = 3; r.split = split;
    std::vector<ref::ISet> want = ref::mine(d, r.p);
    for (long n = 1; ; n++) {
      long live = tv_alloc_live();
      TransactionBag *bag = ref::make_bag(d);
      failmode::arm(failmode::ONCE, n);
      Result o = mine(bag, r);
      bool failed = tv_alloc_failed();
      tv_alloc_failat(0);
      ASSERT_EQ(tv_alloc_live(), live) << "leak at " << n << " target " << target;
      if (o.rc == 0) ASSERT_TRUE(agrees(d, r, "after failing " + std::to_string(n), want));
      else ASSERT_TRUE(failed) << "target " << target;
      if (!failed) break;
    }
  }
}

/* The branch data built in slices, the slices of each step taken in
   another order, equal the data built in one piece; items that fpg_data
   left unsorted (it leaves their sorting to the threads) give the same data
   as sorted ones.  And a miner prepared for threads that is then set to
   one thread mines the unsorted bag correctly. */
bool same_data(const tarvo::fpg::ParData *a, const tarvo::fpg::ParData *b, std::string *why)
{
  if ((a->h != b->h) || (a->n != b->n) || (a->maxpath != b->maxpath)) {
    *why = "sizes"; return false; }
  int h = a->h;
  for (int i = 0; i < h; i++)
    if ((a->hcost[i] != b->hcost[i]) || (a->hitem[i] != b->hitem[i]) || (a->hsupp[i] != b->hsupp[i])) {
      *why = "header " + std::to_string(i); return false; }
  if (!std::equal(a->toff, a->toff + h + 1, b->toff)) { *why = "toff"; return false; }
  if (!std::equal(a->tids, a->tids + a->toff[h], b->tids)) { *why = "tids"; return false; }
  size_t len = 0;
  for (int k = 0; k < a->n; k++) {
    for (int x = 3; x < 2 + a->tx[len + 1]; x++)
      if (a->tx[len + x - 1] >= a->tx[len + x]) { *why = "not ascending"; return false; }
    len += 2 + (size_t)a->tx[len + 1];
  }
  if (!std::equal(a->tx, a->tx + len, b->tx)) { *why = "tx"; return false; }
  return true;
}

TEST(ParallelFpGrowth, BranchDataInSlicesEqualsOnePiece) {
  using namespace tarvo::fpg;
  par_setsolo(0);                       /* the items left to the threads */
  struct Restore { ~Restore() { par_setsolo(-1); } } restore;
  for (uint64_t seed = 1; seed <= SEEDS; seed++) {
    ref::Rng rng(seed);
    ref::GenParams gp = ref::random_shape(rng, 40, 200);
    gp.pdup = 0.1;
    DataSet d = ref::random_data(seed, gp);
    FpGrowthMiner *fpg = fpg_create(TARGET_CLOSED, -rng.range(1, 3), 100, 100, 0, INT_MAX,
                                    0, 0, 0, FPG_AUTO, 0);
    ASSERT_NE(fpg, nullptr);
    fpg_setthreads(fpg, 4);
    if (fpg_data(fpg, ref::make_bag(d), FPG_CMFILTER, 2) != 0) { fpg_delete(fpg, 1); continue; }
    ASSERT_TRUE(fpg->unsorted) << "seed " << seed;
    int res, h = begin(fpg, 3, SEL_NOPEX, &res);
    ASSERT_GE(h, 0);
    if (h == 0) { fpg_delete(fpg, 1); continue; }
    ParData *one = par_data(fpg, h);
    ASSERT_NE(one, nullptr);
    for (int slices : { 2, 3, 7, 64 }) {
      ParBuild *pb = pb_create(fpg, h, slices);
      ASSERT_NE(pb, nullptr);
      int ns = pb_slices(pb);
      for (int s = ns; --s >= 0; ) ASSERT_EQ(pb_count(pb, s), 0);
      pb_sum(pb);
      for (int s = 1; s < ns; s += 2) ASSERT_EQ(pb_fill(pb, s), 0);   /* odd, then even */
      for (int s = 0; s < ns; s += 2) ASSERT_EQ(pb_fill(pb, s), 0);
      for (int s = ns; --s >= 0; ) ASSERT_EQ(pb_cost(pb, s), 0);
      ParData *many = pb_finish(pb);
      ASSERT_NE(many, nullptr);
      std::string why;
      EXPECT_TRUE(same_data(one, many, &why)) << "seed " << seed << " slices " << ns << ": " << why;
      par_free(many);
    }
    sort_items(fpg->bag);
    ParData *sorted = par_data(fpg, h);
    std::string why;
    EXPECT_TRUE(same_data(one, sorted, &why)) << "seed " << seed << " sorted: " << why;
    par_free(sorted); par_free(one);
    finish(fpg);
    fpg_delete(fpg, 1);
  }
  for (uint64_t seed = 1; seed <= SEEDS / 5; seed++) {
    ref::Rng rng(seed);
    DataSet d = ref::random_data(seed, ref::random_shape(rng, 14, 24));
    for (int target : { ref::CLOSED, ref::MAXIMAL }) {
      ParRun r;
      r.p = ref::random_params(rng, d, target);
      r.threads = 4; r.later = 1;
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p) + " one thread after all", ref::mine(d, r.p)));
    }
  }
}

/* a few frequent items in every transaction (perfect extensions of the
   empty set), duplicates and weight 0 */
TEST(ParallelFpGrowth, PerfectExtensionsOfTheEmptySetReachEveryBranch) {
  DataSet d;
  d.tracts = { {1, 2, 3, 9}, {1, 2, 4, 9}, {1, 3, 4, 5, 9}, {1, 2, 3, 4, 9}, {9, 1, 5},
               {1, 9, 2, 5}, {1, 9, 2, 5}, {1, 9, 7} };
  d.wgts = { 1, 2, 1, 1, 3, 1, 1, 0 };
  for (int target : TARGETS)
    for (int zmin : { 0, 2, 4 }) {
      ParRun r;
      r.p.target = target; r.p.supp = -1; r.p.zmin = zmin;
      r.threads = 3;
      ASSERT_TRUE(agrees(d, r, "fixture target " + std::to_string(target),
                         ref::mine(d, r.p)));
    }
}

/* The lines of a text file with the items of each line sorted, sorted:
   the sets written, whatever order the threads wrote them in. */
std::vector<std::string> written_sets(const std::string &path)
{
  std::vector<std::string> sets;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line); ) {
    size_t p = line.rfind(" (");
    std::istringstream items(line.substr(0, p));
    std::vector<std::string> v{ std::istream_iterator<std::string>(items), {} };
    std::sort(v.begin(), v.end());
    std::string s;
    for (const std::string &i : v) s += i + " ";
    sets.push_back(s + (p == std::string::npos ? "" : line.substr(p)));
  }
  std::sort(sets.begin(), sets.end());
  return sets;
}

/* Written to a file (by the calling thread, from the journals of the
   frequent sets and of closed and maximal sets decided in the branches or
   filtered again): the same lines as with one thread. */
TEST(ParallelFpGrowth, WritesTheSameLinesAsOneThread) {
  std::string a = testing::TempDir() + "tarvo_par_1_" + std::to_string(getpid()) + ".txt";
  std::string b = testing::TempDir() + "tarvo_par_n_" + std::to_string(getpid()) + ".txt";
  auto same = [&](auto make_bag, ParRun r, int threads, const std::string &ctx) {
    r.out = a.c_str(); r.threads = 1;
    Result o1 = mine(make_bag(), r);
    r.out = b.c_str(); r.threads = threads;
    Result on = mine(make_bag(), r);
    ASSERT_EQ(o1.rc, 0) << ctx;
    ASSERT_EQ(on.rc, 0) << ctx;
    EXPECT_EQ(o1.count, on.count) << ctx;
    std::vector<std::string> w1 = written_sets(a), wn = written_sets(b);
    EXPECT_EQ(w1.size(), o1.count) << ctx;
    if (w1 != wn) {
      std::string m;
      for (size_t k = 0; k < std::max(w1.size(), wn.size()) && k < 6; k++)
        m += "\n  [" + (k < w1.size() ? w1[k] : "-") + "] [" + (k < wn.size() ? wn[k] : "-") + "]";
      FAIL() << ctx << m;
    }
  };
  for (uint64_t seed = 1; seed <= SEEDS / 5; seed++) {
    ref::Rng rng(seed);
    DataSet d = ref::random_data(seed, ref::random_shape(rng, 14, 24));
    for (int target : { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL }) {
      ParRun r;
      r.p = ref::random_params(rng, d, target);
      r.split = rng.chance(0.5) ? PAR_LOCAL : PAR_JOURNAL;
      r.values = true;
      same([&] { return ref::make_bag(d); }, r, 3, ref::context(seed, d, r.p));
    }
  }
  auto mushroom = [] { return datafile::read_bag(datafile::datadir() + "/mushroom.dat.gz"); };
  TransactionBag *probe = mushroom();
  if (!probe) GTEST_SKIP() << "mushroom.dat.gz not found";
  tbg_delete(probe, 1);
  for (int target : { TARGET_FREQUENT, TARGET_CLOSED }) {
    ParRun r;
    /* the sanitizers: fewer lines, the same paths */
    r.p.target = target; r.p.supp = (target == TARGET_FREQUENT) ? (SANITIZED ? 30 : 10) : (SANITIZED ? 15 : 5);
    r.p.zmin = 1;
    r.split = PAR_LOCAL;
    same(mushroom, r, 4, "mushroom target " + std::to_string(target));
  }
  std::remove(a.c_str()); std::remove(b.c_str());
}

struct RealCase { const char *file; double supp; int target; uint64_t count; };

TEST(ParallelFpGrowth, RealDataCountsWithOneAndAllThreads) {
  const RealCase cases[] = {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)   /* at higher supports */
    { "mushroom.dat.gz", 20, TARGET_FREQUENT,  53583 },
    { "mushroom.dat.gz", 20, TARGET_CLOSED,     1197 },
    { "mushroom.dat.gz", 20, TARGET_MAXIMAL,     158 },
    { "chess.dat.gz",    75, TARGET_CLOSED,    11525 },
    { "chess.dat.gz",    75, TARGET_MAXIMAL,     489 },
    { "T10I4D100K.dat.gz", 0.3, TARGET_CLOSED,   4509 },
    { "T10I4D100K.dat.gz", 0.3, TARGET_MAXIMAL,  1293 },
#else
    { "mushroom.dat.gz", 10, TARGET_FREQUENT, 574431 },
    { "mushroom.dat.gz", 10, TARGET_CLOSED,     4885 },
    { "mushroom.dat.gz", 10, TARGET_MAXIMAL,     547 },
    { "chess.dat.gz",    60, TARGET_CLOSED,    98392 },
    { "chess.dat.gz",    60, TARGET_MAXIMAL,    3323 },
    { "T10I4D100K.dat.gz", 0.05, TARGET_CLOSED, 46993 },
    { "T10I4D100K.dat.gz", 0.05, TARGET_MAXIMAL, 12062 },
#endif
  };
  int all = fpg_cores() > 2 ? fpg_cores() : 4;
  /* maximal sets of the dense data pick the journals, the rest the
     branch-local decision; the dense ones once more forced branch-local */
  for (const RealCase &c : cases)
    for (int run : { 1, all, -all }) {
      if ((run < 0) && ((c.target == TARGET_FREQUENT) || (c.file[0] == 'T'))) continue;
      int threads = std::abs(run);
      TransactionBag *bag = datafile::read_bag(datafile::datadir() + "/" + c.file);
      if (!bag) GTEST_SKIP() << c.file << " not found";
      ParRun r;
      r.p.target = c.target; r.p.supp = c.supp; r.p.zmin = 1;
      r.threads = threads; r.count_only = true;
      r.split = (run < 0) ? PAR_LOCAL : PAR_AUTO;
      Result o = mine(bag, r);
      ASSERT_EQ(o.rc, 0);
      EXPECT_EQ(o.count, c.count) << c.file << " target " << c.target
                                  << " threads " << threads << " split " << r.split;
    }
}

TEST(ParallelFpGrowth, AbortStopsEveryWorker) {
  const int runs[][2] = { { TARGET_FREQUENT, PAR_AUTO }, { TARGET_CLOSED, PAR_JOURNAL },
                          { TARGET_CLOSED, PAR_LOCAL } };
  for (auto [target, split] : runs) {
    long live = tv_alloc_live();
    TransactionBag *bag = datafile::read_bag(datafile::datadir() + "/chess.dat.gz");
    if (!bag) GTEST_SKIP() << "chess.dat.gz not found";
    ParRun r;
    r.p.target = target; r.p.supp = 20; r.p.zmin = 0;
    r.threads = 4; r.count_only = true; r.split = split;
    std::atomic<bool> stop{false};
    std::thread aborter([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      if (!stop) sig_abort(1);
    });
    auto t0 = std::chrono::steady_clock::now();
    Result o = mine(bag, r);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - t0).count();
    stop = true;
    aborter.join();
    sig_abort(0);
    EXPECT_EQ(o.rc, -1) << "target " << target;
    EXPECT_LT(ms, 3000) << "target " << target;
    EXPECT_EQ(tv_alloc_live(), live);
  }
}

/* An abort before the run stops the workers in the preparation they share
   (the branch data in slices, the items sorted for the shared tree) and in
   their set-up: the call fails and frees everything. */
TEST(ParallelFpGrowth, AbortStopsThePreparation) {
  ref::GenParams gp;
  gp.nitems = 30; gp.ntracts = 3000;
  DataSet d = ref::random_data(5, gp);
  const int runs[][3] = { { ref::CLOSED, PAR_LOCAL, 0 }, { ref::MAXIMAL, PAR_JOURNAL, 0 },
                          { ref::FREQUENT, PAR_AUTO, 0 }, { ref::CLOSED, PAR_LOCAL, 1 } };
  for (auto [target, split, count] : runs)
    for (int threads : { 2, 8 }) {
      long live = tv_alloc_live();
      ParRun r;
      r.p.target = target; r.p.supp = -3; r.p.zmin = 1;
      r.threads = threads; r.split = split; r.count_only = count; r.aborted = true;
      r.solo = (threads == 2) && count;
      Result o = mine(ref::make_bag(d), r);
      EXPECT_EQ(o.rc, -1) << "target " << target << " threads " << threads;
      EXPECT_EQ(tv_alloc_live(), live) << "target " << target << " threads " << threads;
    }
}

TEST(ParallelFpGrowth, AllocationFailuresWithFourThreadsFailCleanly) {
  DataSet d;
  d.tracts = { {1, 2, 3}, {1, 2}, {2, 3, 4}, {1, 3, 4}, {4, 5}, {1, 2, 3, 4, 5}, {},
               {2, 4, 6}, {5, 6, 1}, {6, 2, 3} };
  d.wgts = { 2, 1, 1, 3, 1, 1, 2, 1, 1, 2 };
  /* target, split, written to a file */
  const int runs[][3] = { { ref::FREQUENT, PAR_AUTO, 0 }, { ref::CLOSED, PAR_LOCAL, 0 },
                          { ref::CLOSED, PAR_JOURNAL, 0 }, { ref::MAXIMAL, PAR_LOCAL, 0 },
                          { ref::GENERATORS, PAR_AUTO, 0 }, { ref::MAXIMAL, PAR_LOCAL, 1 } };
  std::string path = testing::TempDir() + "tarvo_par_sweep_" + std::to_string(getpid()) + ".txt";
  for (auto [target, split, file] : runs) {
    if (TSAN && ((target != ref::CLOSED) || (split != PAR_LOCAL))) continue;
    ParRun r;
    r.p.target = target; r.p.supp = -1; r.p.zmin = 0;
    r.threads = 4; r.split = split;
    if (file) { r.out = path.c_str(); r.p.zmin = 1; }
    for (failmode::Mode m : failmode::MODES)
      for (long n = 1; !(TSAN && m == failmode::ONCE); n++) {
        long live = tv_alloc_live();
        TransactionBag *bag = ref::make_bag(d);
        failmode::arm(m, n);
        Result o = mine(bag, r);
        bool failed = tv_alloc_failed();
        tv_alloc_failat(0);
        ASSERT_EQ(tv_alloc_live(), live) << "leak at " << failmode::at(m, n)
                                         << " target " << target;
        if (o.rc == 0 && !o.nofreq && !file)
          ASSERT_TRUE(agrees(d, r, "after failing " + failmode::at(m, n), ref::mine(d, r.p)));
        else if (o.rc == 0 && file)
          ASSERT_EQ(o.count, ref::mine(d, r.p).size());
        else
          ASSERT_TRUE(failed) << "target " << target;
        if (!failed) break;
      }
  }
  std::remove(path.c_str());
}

}  // namespace

/* "All cores" means the processors the caller may run on: a run under
   taskset or in a cpuset must not start a thread per online processor. */
TEST(ParallelFpGrowth, CoresCountTheProcessorsTheCallerMayRunOn) {
  std::thread([] {
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(fpg_cores(), CPU_COUNT(&all));
    int first = 0;
    while (!CPU_ISSET(first, &all)) first++;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(fpg_cores(), 1);
  }).join();
}
