/* Parallel Eclat: agreement with the reference miner for every item set
   target, every variant that mines in parallel and 1, 2, 3 and 8 threads,
   the same counts on real data with one and with all threads, abort during
   a parallel run and allocation failures with 4 threads.

   The work is split by the lists of the top level: with more than one
   thread every first-level list is a branch of its own, mined by whichever
   worker holds its number, whatever the size of the data, so even the
   small random data sets (up to 14 items) are split into several branches
   whose filters and generator checks know only their own sets. */
#include "mining/eclat/eclat.h"
#include "mining/fpgrowth/fpgrowth.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "mining/eclat/ecl_int.h"
#include "mining/eclat_run.h"
#include "mining/harness.h"
#include "reference/adapter.h"
#include "reference/reference.h"
#include "reference/sparse_ref.h"
#include "seeds.h"
#include "util/alloc.h"
#include "util/failmode.h"
#include "util/sigint.h"

namespace {

using ref::DataSet;

#if defined(__SANITIZE_THREAD__)       /* the races, not the coverage */
constexpr bool TSAN = true;
#else
constexpr bool TSAN = false;
#endif

/* the parallel tests' defaults: the automatic choice with the default mode */
struct EclRun : ecltest::EclJob {
  EclRun() { variant = ECL_AUTO; mode = ECL_DEFAULT; p.conf = 100; }
};
using ecltest::Outcome;

Outcome mine(TransactionBag *bag, const EclRun &r) { return ecltest::ecl_run(bag, r); }

::testing::AssertionResult agrees(const DataSet &d, const EclRun &r, const std::string &ctx,
                                  std::vector<ref::ISet> want)
{
  Outcome o = mine(ref::make_bag(d), r);
  std::string c = ctx + r.str();
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  if (o.nofreq) std::erase_if(want, [](const ref::ISet &s) { return s.items.empty(); });
  if (r.count_only)
    return (o.count == want.size()) ? ::testing::AssertionSuccess()
         : ::testing::AssertionFailure() << c << ": counted " << o.count
                                         << ", reference " << want.size();
  return ref::same_sets(o.got.sets, want, c);
}

const int TARGETS[] = { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS };

/* the variants that mine in parallel and the automatic choice */
const int VARIANTS[] = { ECL_BASIC, ECL_LISTS, ECL_BITS, ECL_TABLE, ECL_RANGES,
                         ECL_OCCDLV, ECL_DIFFS, ECL_AUTO };

/* packing, perfect extensions, tail pruning and the checks; occurrence
   deliver mines in parallel with reordering or its checks */
int random_mode(ref::Rng &rng, int variant)
{
  int mode = rng.chance(0.5) ? 16 : rng.range(0, 3) * 5;
  if (rng.chance(0.5)) mode |= ECL_PERFECT;
  if (rng.chance(0.5) || (variant == ECL_OCCDLV)) mode |= ECL_REORDER;
  if (rng.chance(0.5)) mode |= ECL_TAIL;
  if (rng.chance(0.4)) mode |= ECL_HORZ;
  if (rng.chance(0.3)) mode |= ECL_VERT;
  return mode;
}

TEST(ParallelEclat, AgreesWithReferenceForEveryThreadCount) {
  for (uint64_t seed = 1; seed <= seeds::count(120); seed++) {
    ref::Rng rng(seed);
    DataSet d = ref::random_data(seed, ref::random_shape(rng, 14, 24));
    for (int target : TARGETS) {
      EclRun r;
      r.p = ref::random_params(rng, d, target);
      r.variant = VARIANTS[rng.range(0, 7)];
      r.mode = random_mode(rng, r.variant);
      std::vector<ref::ISet> want = ref::mine(d, r.p);
      for (int threads : { 1, 2, 3, 8 }) {
        r.threads = threads;
        ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p), want));
      }
      r.count_only = true;              /* counted by the workers or replayed */
      ASSERT_TRUE(agrees(d, r, ref::context(seed, d, r.p), want));
    }
  }
}

/* a few frequent items in every transaction (perfect extensions of the
   empty set, also among the packed items the machine mines in a branch of
   its own), duplicates, weight 0, zmin and zmax around the sizes; replayed
   and counted by the workers */
TEST(ParallelEclat, PerfectExtensionsOfTheEmptySetReachEveryBranch) {
  DataSet d;
  d.tracts = { {1, 2, 3, 9}, {1, 2, 4, 9}, {1, 3, 4, 5, 9}, {1, 2, 3, 4, 9}, {9, 1, 5},
               {1, 9, 2, 5}, {1, 9, 2, 5}, {1, 9, 7} };
  d.wgts = { 1, 2, 1, 1, 3, 1, 1, 0 };
  const int modes[] = { ECL_DEFAULT, ECL_DEFAULT | ECL_HORZ, ECL_DEFAULT | ECL_VERT,
                        ECL_PERFECT | ECL_REORDER, ECL_PERFECT | ECL_TAIL | 2 };
  for (int target : TARGETS)
    for (int variant : VARIANTS)
      for (int mode : modes)
        for (auto [zmin, zmax, counted] : { std::tuple{0, INT_MAX, false}, {1, INT_MAX, true},
                                            {2, 3, false}, {4, INT_MAX, true} }) {
          EclRun r;
          r.p.target = target; r.p.supp = -1; r.p.zmin = zmin; r.p.zmax = zmax;
          r.variant = variant; r.mode = mode; r.threads = 3; r.count_only = counted;
          ASSERT_TRUE(agrees(d, r, "fixture target " + std::to_string(target)
                             + " zmin " + std::to_string(zmin), ref::mine(d, r.p)));
        }
}

/* More than 16 frequent items, so that the machine gets the 16 most
   frequent items before the walk (occurrence deliver) or as a branch of
   its own beside the lists of the others (lists, ranges), and the checks
   see many items outside a branch: the same sets as one thread (which
   agrees with the reference above and in the Eclat tests), replayed and
   counted. */
TEST(ParallelEclat, ManyItemsAgreeWithOneThread) {
  for (uint64_t seed = 1; seed <= seeds::count(8); seed++) {
    ref::Rng rng(seed);
    int items = rng.range(40, 120), cnt = rng.range(150, 400);
    DataSet d;
    for (int k = 0; k < cnt; k++) {
      std::vector<int> tr;
      if (rng.chance(0.9)) tr.push_back(0);             /* a perfect extension at times */
      for (int n = rng.range(0, 8); --n >= 0; ) {
        int x = rng.chance(0.6) ? rng.below(24) : rng.below(items);
        if (std::find(tr.begin(), tr.end(), x) == tr.end()) tr.push_back(x);
      }
      d.tracts.push_back(tr);
      d.wgts.push_back(rng.chance(0.1) ? 0 : rng.range(1, 3));
    }
    if (seed % 2) for (std::vector<int> &t : d.tracts) t.push_back(999);
    for (int target : TARGETS) {
      EclRun r;
      r.p.target = target; r.p.supp = -rng.range(3, 8); r.p.zmin = rng.range(0, 2);
      for (int variant : { ECL_LISTS, ECL_RANGES, ECL_OCCDLV, ECL_AUTO }) {
        r.variant = variant;
        r.mode = rng.chance(0.5) ? ECL_DEFAULT : (ECL_DEFAULT & ~ECL_FIM16) | rng.range(4, 16);
        if (rng.chance(0.4)) r.mode |= rng.chance(0.5) ? ECL_HORZ : ECL_VERT;
        r.threads = 1; r.count_only = false;
        Outcome one = mine(ref::make_bag(d), r);
        ASSERT_EQ(one.rc, 0);
        for (int threads : { 3, 8 })
          for (bool counted : { false, true }) {
            r.threads = threads; r.count_only = counted;
            Outcome o = mine(ref::make_bag(d), r);
            std::string ctx = "seed " + std::to_string(seed) + " target "
                            + std::to_string(target) + r.str();
            ASSERT_EQ(o.rc, 0) << ctx;
            if (counted) EXPECT_EQ(o.count, one.got.sets.size()) << ctx;
            else EXPECT_TRUE(ref::same_sets(o.got.sets, one.got.sets, ctx));
          }
      }
    }
  }
}

/* Occurrence deliver mines from one top level for all workers: with its
   checks (the automatic choice for closed and maximal sets on sparse data)
   the workers build it together over slices of the bag, with reordering
   (frequent sets) the calling thread builds it and the machine's part is
   a branch of its own; then it is only read, each branch delivered to
   lists of its own laid out for that branch.  On sparse data with
   hundreds of items, many branches of very different sizes, against the
   exact reference for such data, replayed and counted, with size limits,
   weight 0, with and without the machine. */
TEST(ParallelEclat, SharedTopLevelAgreesOnSparseData) {
  for (uint64_t seed = 1; seed <= seeds::count(12); seed++) {
    ref::Rng rng(seed);
    int nitems = (seed % 3 == 0) ? 1000 : (seed % 3 == 1) ? 300 : 150;
    DataSet d = ref::sparse_data(seed, nitems, rng.range(300, 900), 7);
    for (int target : { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL }) {
      EclRun r;
      r.p.target = target; r.p.supp = -rng.range(2, 4);
      r.p.zmin = rng.range(0, 2); r.p.zmax = rng.chance(0.3) ? rng.range(2, 4) : INT_MAX;
      r.variant = rng.chance(0.5) ? ECL_OCCDLV : ECL_AUTO;
      r.mode = ECL_DEFAULT & ~(rng.chance(0.5) ? ECL_PERFECT : 0);
      if (rng.chance(0.5)) r.mode &= ~ECL_FIM16;
      std::vector<ref::ISet> want = ref::mine_sparse(d, r.p);
      for (int threads : { 1, 2, 3, 8 })
        for (bool counted : { false, true }) {
          r.threads = threads; r.count_only = counted;
          ASSERT_TRUE(agrees(d, r, "seed " + std::to_string(seed) + " items "
                             + std::to_string(nitems) + " ", want));
        }
    }
  }
}

/* Leaves the heap full of freed, dirty memory, so that the next large
   blocks are not fresh (zero) pages from the system: a large block freed
   raises the allocator's threshold for fresh mappings, the next ones come
   from the heap and go back to it written. */
void dirty_heap()
{
  free(malloc(size_t(32) << 20));
  for (size_t mb : { 24, 12, 6 }) {
    void *p = malloc(mb << 20);
    if (p) memset(p, 0xa5, mb << 20);
    free(p);
  }
}

/* The shared top level of the checks lies in one block taken without
   zeroing: the workers zero the counters of their slices and map the
   lists' room in 2 MB runs.  On data whose lists span several runs, in
   memory the allocator hands out again (not zero), more slices than
   threads: the sets of one thread, replayed and counted. */
TEST(ParallelEclat, SharedTopLevelInReusedMemory) {
  DataSet d = ref::sparse_data(7, 3000, 50000, 12);
  TransactionBag *bag = ref::make_bag(d);
  ASSERT_GT((size_t)tbg_extent(bag) * sizeof(void*), size_t(1) << 21);   /* pieces */
  tbg_delete(bag, 1);
  for (int target : { ref::CLOSED, ref::MAXIMAL }) {
    if (TSAN && (target == ref::MAXIMAL)) continue;   /* the races, not the size */
    EclRun r;
    r.p.target = target; r.p.supp = -6; r.p.zmin = 1;
    r.threads = 1;
    Outcome one = mine(ref::make_bag(d), r);
    ASSERT_EQ(one.rc, 0);
    ASSERT_GT(one.got.sets.size(), 1000u);
    for (int threads : { 3, 8 })
      for (bool counted : { false, true }) {
        if (TSAN && ((threads != 8) || counted)) continue;
        r.threads = threads; r.count_only = counted;
        dirty_heap();
        Outcome o = mine(ref::make_bag(d), r);
        std::string ctx = "target " + std::to_string(target) + r.str();
        ASSERT_EQ(o.rc, 0) << ctx;
        if (counted) EXPECT_EQ(o.count, one.got.sets.size()) << ctx;
        else EXPECT_TRUE(ref::same_sets(o.got.sets, one.got.sets, ctx));
      }
  }
}

/* The preparation for the checks (items sorted, marks, transactions by
   descending size and items, equal ones merged) on one or several threads
   gives the bag of the bag's own steps, transaction by transaction (with
   merging: the transactions of positive weight, with their weights): item
   codes from a few (many items in a sort key) to tens of thousands (few),
   transactions that share long beginnings or are equal (keys that tie,
   runs of equal ones across the threads' slices), empty ones, weight 0. */
TEST(ParallelEclat, PreparationForTheChecksMatchesTheBagSteps) {
  auto counted = [](TransactionBag *bag) {
    std::vector<const Transaction*> v;
    for (int k = 0; k < tbg_cnt(bag); k++)
      if (ta_wgt(tbg_tract(bag, k)) > 0) v.push_back(tbg_tract(bag, k));
    return v;
  };
  for (uint64_t seed = 1; seed <= seeds::count(3); seed++) {
    ref::Rng rng(seed);
    int items = (seed % 3 == 0) ? 6 : (seed % 3 == 1) ? 200 : 60000;
    std::vector<std::vector<int>> stems(40);
    for (std::vector<int> &st : stems)
      for (int n = rng.range(0, 12); --n >= 0; ) st.push_back(rng.below(items));
    DataSet d;
    for (int k = rng.range(9000, 40000); --k >= 0; ) {
      std::vector<int> t = stems[rng.below(40)];     /* duplicates, long ties */
      for (int n = rng.range(0, 3); --n >= 0; ) t.push_back(rng.below(items));
      std::sort(t.begin(), t.end());
      t.erase(std::unique(t.begin(), t.end()), t.end());
      for (size_t i = t.size(); i > 1; i--) std::swap(t[i - 1], t[rng.below((int)i)]);
      d.tracts.push_back(t);
      d.wgts.push_back(rng.chance(0.05) ? 0 : rng.range(1, 3));
    }
    for (int dir : { +1, -1 })
      for (bool reduce : { false, true })
        for (int threads : { 1, 2, 3, 8 }) {
          if (TSAN && ((dir < 0) || (threads == 2) || (threads == 3))) continue;
          TransactionBag *want = ref::make_bag(d), *got = ref::make_bag(d);
          ASSERT_GT(tbg_recode(want, 1, -1, -1, -1), 0);
          ASSERT_GT(tbg_recode(got, 1, -1, -1, -1), 0);
          tbg_itsort(want, dir, 0); tbg_bitmark(want); tbg_sortsz(want, -1, 0);
          if (reduce) tbg_reduce(want, 0);
          ASSERT_TRUE(tarvo::ecl::prep_checks(got, dir, reduce, threads));
          std::string ctx = "seed " + std::to_string(seed) + " dir " + std::to_string(dir)
                          + " reduce " + std::to_string(reduce)
                          + " threads " + std::to_string(threads);
          std::vector<const Transaction*> a = counted(want), b = counted(got);
          if (!reduce) { ASSERT_EQ(tbg_cnt(got), tbg_cnt(want)) << ctx; }
          ASSERT_EQ(a.size(), b.size()) << ctx;
          for (size_t k = 0; k < a.size(); k++) {
            ASSERT_EQ(ta_cmpsz(a[k], b[k], nullptr), 0) << ctx << " transaction " << k;
            ASSERT_EQ(a[k]->mark, b[k]->mark) << ctx << " transaction " << k;
            if (reduce) {                 /* (equal ones come in any order) */
              ASSERT_EQ(ta_wgt(a[k]), ta_wgt(b[k])) << ctx << " transaction " << k; }
          }
          tbg_delete(want, 1); tbg_delete(got, 1);
        }
  }
}

struct RealCase { const char *file; double supp; int target; int variant; int mode;
                  uint64_t count; };

TEST(ParallelEclat, RealDataCountsWithOneAndAllThreads) {
  constexpr int D = ECL_DEFAULT;
  const RealCase cases[] = {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)   /* at higher supports */
    { "mushroom.dat.gz",   20,   TARGET_FREQUENT, ECL_AUTO,   D,  53583 },
    { "mushroom.dat.gz",   20,   TARGET_CLOSED,   ECL_AUTO,   D,   1197 },
    { "mushroom.dat.gz",   20,   TARGET_MAXIMAL,  ECL_LISTS,  D | ECL_HORZ, 158 },
    { "chess.dat.gz",      75,   TARGET_CLOSED,   ECL_AUTO,   D,  11525 },
    { "chess.dat.gz",      75,   TARGET_MAXIMAL,  ECL_RANGES, D,    489 },
    { "T10I4D100K.dat.gz", 0.3,  TARGET_CLOSED,   ECL_AUTO,   D,   4509 },
    { "T10I4D100K.dat.gz", 0.3,  TARGET_MAXIMAL,  ECL_LISTS,  D | ECL_HORZ, 1293 },
#else
    { "mushroom.dat.gz",   10,   TARGET_FREQUENT, ECL_AUTO,   D, 574431 },
    { "mushroom.dat.gz",   10,   TARGET_CLOSED,   ECL_AUTO,   D,   4885 },
    { "mushroom.dat.gz",   10,   TARGET_MAXIMAL,  ECL_LISTS,  D | ECL_HORZ, 547 },
    { "chess.dat.gz",      60,   TARGET_CLOSED,   ECL_AUTO,   D,  98392 },
    { "chess.dat.gz",      60,   TARGET_MAXIMAL,  ECL_RANGES, D,   3323 },
    { "T10I4D100K.dat.gz", 0.05, TARGET_CLOSED,   ECL_AUTO,   D,  46993 },
    { "T10I4D100K.dat.gz", 0.05, TARGET_MAXIMAL,  ECL_LISTS,  D | ECL_HORZ, 12062 },
#endif
  };
  int all = fpg_cores() > 2 ? fpg_cores() : 4;
  for (const RealCase &c : cases)
    for (int threads : { 1, all }) {
      if (TSAN && (c.file[0] == 'T')) continue;   /* the races, not the size */
      TransactionBag *bag = datafile::read_bag(datafile::datadir() + "/" + c.file);
      if (!bag) GTEST_SKIP() << c.file << " not found";
      EclRun r;
      r.p.target = c.target; r.p.supp = c.supp; r.p.zmin = 1;
      r.variant = c.variant; r.mode = c.mode; r.threads = threads; r.count_only = true;
      Outcome o = mine(bag, r);
      ASSERT_EQ(o.rc, 0);
      EXPECT_EQ(o.count, c.count) << c.file << " target " << c.target << r.str();
    }
}

TEST(ParallelEclat, AbortStopsEveryWorker) {
  /* counted by the workers, filtered again by the calling thread, decided
     by the checks */
  const int runs[][3] = { { TARGET_FREQUENT, ECL_RANGES, ECL_DEFAULT },
                          { TARGET_CLOSED, ECL_RANGES, ECL_DEFAULT },
                          { TARGET_CLOSED, ECL_LISTS, ECL_DEFAULT | ECL_HORZ },
                          { TARGET_MAXIMAL, ECL_OCCDLV, ECL_DEFAULT },
                          { TARGET_FREQUENT, ECL_OCCDLV, ECL_DEFAULT } };
  for (auto [target, variant, mode] : runs) {
    long live = tv_alloc_live();
    TransactionBag *bag = datafile::read_bag(datafile::datadir() + "/chess.dat.gz");
    if (!bag) GTEST_SKIP() << "chess.dat.gz not found";
    EclRun r;
    r.p.target = target; r.p.supp = 20; r.p.zmin = 0;
    r.variant = variant; r.mode = mode; r.threads = 4; r.count_only = true;
    std::atomic<bool> stop{false};
    std::thread aborter([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      if (!stop) sig_abort(1);
    });
    auto t0 = std::chrono::steady_clock::now();
    Outcome o = mine(bag, r);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - t0).count();
    stop = true;
    aborter.join();
    sig_abort(0);
    EXPECT_EQ(o.rc, -1) << "target " << target << r.str();
    EXPECT_LT(ms, 3000) << "target " << target << r.str();
    EXPECT_EQ(tv_alloc_live(), live);
  }
}

TEST(ParallelEclat, AllocationFailuresWithFourThreadsFailCleanly) {
  DataSet d;
  d.tracts = { {1, 2, 3}, {1, 2}, {2, 3, 4}, {1, 3, 4}, {4, 5}, {1, 2, 3, 4, 5}, {},
               {2, 4, 6}, {5, 6, 1}, {6, 2, 3} };
  d.wgts = { 2, 1, 1, 3, 1, 1, 2, 1, 1, 0 };
  /* target, variant, mode, counted only */
  const int runs[][4] = {
    { ref::FREQUENT,   ECL_LISTS,  ECL_DEFAULT, 1 },
    { ref::FREQUENT,   ECL_OCCDLV, ECL_DEFAULT, 0 },
    { ref::CLOSED,     ECL_RANGES, ECL_DEFAULT, 0 },
    { ref::CLOSED,     ECL_OCCDLV, ECL_DEFAULT, 1 },
    { ref::MAXIMAL,    ECL_OCCDLV, ECL_DEFAULT, 0 },
    { ref::FREQUENT,   ECL_OCCDLV, ECL_PERFECT | ECL_REORDER, 0 },   /* the shared */
    { ref::FREQUENT,   ECL_OCCDLV, ECL_PERFECT | ECL_REORDER, 1 },   /* top level */
    { ref::MAXIMAL,    ECL_LISTS,  ECL_DEFAULT | ECL_VERT, 0 },
    { ref::GENERATORS, ECL_DIFFS,  ECL_DEFAULT, 0 } };
  for (auto [target, variant, mode, counted] : runs) {
    if (TSAN && (target != ref::CLOSED) && (variant != ECL_OCCDLV)) continue;
    EclRun r;
    r.p.target = target; r.p.supp = -1; r.p.zmin = 0;
    r.variant = variant; r.mode = mode; r.threads = 4; r.count_only = counted;
    std::vector<ref::ISet> want = ref::mine(d, r.p);
    for (failmode::Mode m : failmode::MODES)
      for (long n = 1; !(TSAN && m == failmode::ONCE); n++) {
        long live = tv_alloc_live();
        TransactionBag *bag = ref::make_bag(d);
        failmode::arm(m, n);
        Outcome o = mine(bag, r);
        bool failed = tv_alloc_failed();
        tv_alloc_failat(0);
        ASSERT_EQ(tv_alloc_live(), live) << "leak at " << failmode::at(m, n) << r.str();
        if (o.rc == 0 && !o.nofreq)
          ASSERT_TRUE(agrees(d, r, "after failing " + failmode::at(m, n), want));
        else
          ASSERT_TRUE(failed) << r.str();
        if (!failed) break;
      }
  }
}

}  // namespace
