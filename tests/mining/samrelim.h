/* samrelim.h: running SaM and RElim in the tests: the whole life cycle of
   either miner over a bag (as the entries run it), collecting what the
   reporter emits, with the weights for fault-tolerant mining.  Test code
   only. */
#ifndef TARVO_TESTS_SAMRELIM_H
#define TARVO_TESTS_SAMRELIM_H

#include <sstream>
#include <string>
#include <vector>

#include "mining/harness.h"
#include "mining/relim.h"
#include "mining/sam.h"
#include "reference/adapter.h"
#include "reference/faulttol.h"
#include "util/alloc.h"
#include "util/failmode.h"
#include "util/sigint.h"
#include "util/status.h"

namespace samrelim {

enum Kind { SAM, RELIM };

struct Job {
  Kind kind = SAM;
  ref::Params p;
  int variant = 0, mode = 0;
  int arg = -1;                 /* merge threshold (SaM), sort threshold
                                   (RElim); -1: the entries' value */
  double wsupp = 100, limit = -1;
  int tnorm = 0;
  int eval = 0; double thresh = 0;
  bool count_only = false;

  std::string str() const {
    std::ostringstream s;
    s << (kind == SAM ? "sam" : "relim") << " " << p.str() << " variant " << variant
      << " mode 0x" << std::hex << mode << std::dec << " arg " << arg << " wsupp " << wsupp
      << " limit " << limit << " tnorm " << tnorm << " eval " << eval << " thresh " << thresh;
    return s.str();
  }
};

struct Outcome {
  int rc = 0;                   /* first negative code, or 0 */
  bool nofreq = false;          /* the data function found no frequent item */
  uint64_t count = 0;
  std::vector<ref::FtSet> sets; /* with weights */
  std::vector<ref::ISet> plain() const {
    std::vector<ref::ISet> r;
    for (auto &s : sets) r.push_back({s.items, s.supp});
    return r;
  }
};

inline void collect(ItemSetReporter *rep, void *data)
{
  auto *o = static_cast<Outcome *>(data);
  ref::FtSet s;
  for (int i = 0; i < isr_cnt(rep); i++)
    s.items.push_back(ref::item_value(isr_base(rep), isr_itemx(rep, i)));
  s.supp = isr_supp(rep);
  s.wgt = isr_wgt(rep);
  o->sets.push_back(std::move(s));
}

/* the life cycle; the bag is consumed */
inline Outcome mine(TransactionBag *bag, const Job &j)
{
  Outcome o;
  if (!bag) { o.rc = -1; return o; }
  const ref::Params &p = j.p;
  SamMiner *sam = nullptr; RelimMiner *rm = nullptr;
  if (j.kind == SAM)
    sam = sam_create(p.target, p.supp, j.wsupp, j.limit, p.zmin, p.zmax, j.tnorm, j.eval,
                     j.thresh, j.variant, j.mode);
  else
    rm = relim_create(p.target, p.supp, j.wsupp, j.limit, p.zmin, p.zmax, j.tnorm, j.eval,
                      j.thresh, j.variant, j.mode);
  if (!sam && !rm) { tbg_delete(bag, 1); o.rc = -1; return o; }
  o.rc = sam ? sam_data(sam, bag, 2) : relim_data(rm, bag, 2);
  ItemSetReporter *rep = nullptr;
  if (o.rc == TV_NOFREQ) o.nofreq = true;
  if (o.rc == 0) { rep = isr_createx(tbg_base(bag), 0); if (!rep) o.rc = -1; }
  if (o.rc == 0) o.rc = sam ? sam_report(sam, rep) : relim_report(rm, rep);
  if (o.rc == 0) o.rc = harness::set_border(rep, p.border);
  if (o.rc == 0 && !j.count_only) isr_setrepo(rep, collect, &o);
  if (o.rc == 0) o.rc = isr_setup(rep);
  if (o.rc == 0) o.rc = sam ? sam_mine(sam, j.arg < 0 ? 8192 : j.arg)
                            : relim_mine(rm, j.arg < 0 ? 32 : j.arg);
  if (rep) o.count = isr_repcnt(rep);
  if (o.nofreq) o.rc = 0;
  if (sam) { if (rep && sam->report != rep) isr_delete(rep, 0); sam_delete(sam, 1); }
  else     { if (rep && rm->report != rep) isr_delete(rep, 0); relim_delete(rm, 1); }
  return o;
}

inline Outcome mine(const ref::DataSet &d, const Job &j) { return mine(ref::make_bag(d), j); }

/* exact mining against the reference */
inline ::testing::AssertionResult agrees(const ref::DataSet &d, const Job &j,
                                         const std::string &ctx)
{
  Outcome o = mine(d, j);
  std::string c = ctx + " " + j.str();
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  ref::Params p = j.p;
  if (j.eval == SAM_LOGRATIO) { p.eval_logrto = true; p.thresh = j.thresh / 100; }
  std::vector<ref::ISet> want = ref::mine(d, p);
  if (o.nofreq) std::erase_if(want, [](const ref::ISet &s) { return s.items.empty(); });
  return ref::same_sets(o.plain(), want, c);
}

/* fault-tolerant mining against its reference; skipped (success) when the
   reference finds a decision too close to call */
inline ::testing::AssertionResult agrees_ft(const ref::DataSet &d, const Job &j,
                                            const std::map<int, double> &pen,
                                            const std::string &ctx, bool *skipped = nullptr)
{
  ref::FtParams fp;
  fp.p = j.p; fp.wsupp = j.wsupp; fp.tnorm = j.tnorm; fp.limit = j.limit; fp.pen = pen;
  bool amb;
  std::vector<ref::FtSet> want = ref::mine_ft(d, fp, &amb);
  if (skipped) *skipped = amb;
  if (amb) return ::testing::AssertionSuccess();
  Outcome o = mine(ref::make_ft_bag(d, pen), j);
  std::string c = ctx + " " + j.str() + " " + fp.str();
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  if (o.nofreq) std::erase_if(want, [](const ref::FtSet &s) { return s.items.empty(); });
  return ref::same_ft(o.sets, want, c);
}

inline ref::DataSet fixture(std::vector<std::vector<int>> tracts, std::vector<int> wgts = {})
{
  ref::DataSet d;
  d.tracts = std::move(tracts);
  d.wgts = wgts.empty() ? std::vector<int>(d.tracts.size(), 1) : std::move(wgts);
  return d;
}

inline Job job(Kind kind, int target, double supp, int zmin = 1, int zmax = INT_MAX)
{
  Job j;
  j.kind = kind; j.p.target = target; j.p.supp = supp; j.p.zmin = zmin; j.p.zmax = zmax;
  return j;
}

#ifdef __SANITIZE_ADDRESS__
constexpr int SEEDS = 150;
#else
constexpr int SEEDS = 600;
#endif

const int TARGETS[] = { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL };

inline int random_mode(ref::Rng &rng)
{
  static const int packs[] = { 0, 0, 1, 5, 16, 31 };
  int mode = packs[rng.below(6)];
  if (rng.chance(0.6)) mode |= SAM_PERFECT;
  if (rng.chance(0.2)) mode |= SAM_PREFMT;
  return mode;
}

/* Exact mining of every variant against the reference on random data,
   with random modes and values of the mining argument, and the log ratio
   evaluation. */
inline void exact_sweep(Kind kind, std::vector<int> variants, std::vector<int> args)
{
  for (uint64_t seed = 1; seed <= SEEDS; seed++) {
    ref::Rng rng(seed);
    ref::DataSet d = ref::random_data(seed, ref::random_shape(rng));
    for (int target : TARGETS) {
      Job j;
      j.kind = kind;
      j.p = ref::random_params(rng, d, target);
      j.p.smax = 100;                   /* no maximum support here */
      for (int variant : variants) {
        j.variant = variant;
        j.mode = random_mode(rng);
        j.arg = args[rng.below((int)args.size())];
        j.eval = 0;
        ASSERT_TRUE(agrees(d, j, ref::context(seed, d, j.p)));
      }
      /* a threshold no set hits exactly */
      j.eval = SAM_LOGRATIO; j.thresh = 10 + 0.123 * rng.below(300);
      j.variant = variants[rng.below((int)variants.size())];
      ASSERT_TRUE(agrees(d, j, ref::context(seed, d, j.p)));
    }
  }
}

/* Data with more than 16 items, so that packed and ordinary items meet in
   the conditional databases (the machine takes over below the unpacked
   ones); the reference result is computed once per target. */
inline void wide_sweep(Kind kind, std::vector<int> variants)
{
  for (uint64_t seed = 1; seed <= SEEDS / 10; seed++) {
    ref::Rng rng(seed * 131 + 5);
    ref::GenParams gp;
    gp.nitems = rng.range(17, 18);
    gp.ntracts = rng.range(20, 40);
    ref::DataSet d = ref::random_data(seed, gp);
    for (int target : TARGETS) {
      Job j;
      j.kind = kind;
      j.p = ref::random_params(rng, d, target);
      j.p.smax = 100;
      std::vector<ref::ISet> want = ref::mine(d, j.p);
      for (int variant : variants)
        for (int mode : { 0x1f, 0x3f }) {
          j.variant = variant; j.mode = mode;
          Outcome o = mine(d, j);
          ASSERT_EQ(o.rc, 0) << j.str();
          std::vector<ref::ISet> w = want;
          if (o.nofreq) std::erase_if(w, [](const ref::ISet &x) { return x.items.empty(); });
          ASSERT_TRUE(ref::same_sets(o.plain(), w, ref::context(seed, d, j.p) + " " + j.str()));
        }
    }
  }
}

/* Fault-tolerant mining against its reference: every t-norm, unlimited and
   limited insertions, mixed penalties, weighted supports; without
   positive penalties the same as exact mining. */
inline void ft_sweep(Kind kind)
{
  static const double limits[] = { 0, 0, 0.2, 0.5, 0.8 };
  int skipped = 0, runs = 0;
  for (uint64_t seed = 1; seed <= SEEDS; seed++) {
    ref::Rng rng(seed * 7 + 1);
    ref::DataSet d = ref::random_data(seed, ref::random_shape(rng, 8, 14));
    std::map<int, double> pen = ref::random_penalties(rng, d);
    for (int target : TARGETS)
      for (int tn = 0; tn <= 4; tn++) {
        Job j;
        j.kind = kind;
        j.p = ref::random_params(rng, d, target);
        j.p.smax = 100;
        j.tnorm = tn;
        j.limit = limits[rng.below(5)];
        j.variant = rng.range(0, 3);    /* has no effect */
        j.mode = random_mode(rng);
        j.wsupp = rng.chance(0.3) ? 0 : rng.chance(0.5) ? -(0.37 + rng.below(2 * d.total() + 1))
                                                        : 60 * rng.uniform();
        bool skip;
        ASSERT_TRUE(agrees_ft(d, j, pen, ref::context(seed, d, j.p), &skip));
        runs++; skipped += skip;
        j.wsupp = 0;
        ASSERT_TRUE(agrees(d, j, "no penalties as exact mining: " + ref::context(seed, d, j.p)));
      }
  }
  EXPECT_LT(skipped, runs / 4) << "too many cases too close to call";
}

inline ref::DataSet small_data()
{
  return fixture({{1, 2, 3}, {1, 2}, {2, 3, 4}, {1, 3, 4}, {4}, {1, 2, 3, 4}, {}, {2, 4}},
                 {2, 1, 1, 3, 1, 1, 2, 1});
}

inline std::map<int, double> small_pen() { return {{1, 0.5}, {2, 1}, {3, 0.8}, {4, 0.4}}; }

struct Variant { int variant, mode; double limit; };

/* a set abort flag makes every variant fail before it reports anything */
template <size_t N>
void abort_check(Kind kind, const Variant (&runs)[N])
{
  for (int target : TARGETS)
    for (const Variant &r : runs) {
      Job j = job(kind, target, -1, 0);
      j.variant = r.variant; j.mode = r.mode; j.limit = r.limit; j.tnorm = 2; j.wsupp = 0;
      sig_abort(1);
      Outcome o = mine(ref::make_ft_bag(small_data(), small_pen()), j);
      sig_abort(0);
      EXPECT_EQ(o.rc, -1) << j.str();
      EXPECT_EQ(o.count, 0u) << j.str();
    }
}

/* failing allocation 1, 2, ... until a run succeeds: every run fails with
   -1 or gives the right result, and nothing leaks */
template <size_t N>
void alloc_sweep(Kind kind, const Variant (&runs)[N])
{
  ref::DataSet d = small_data();
  for (int target : TARGETS)
    for (const Variant &run : runs) {
      Job j = job(kind, target, -1, 0);
      j.variant = run.variant; j.mode = run.mode; j.limit = run.limit; j.tnorm = 2; j.wsupp = 0;
      for (failmode::Mode fm : failmode::MODES)
        for (long n = 1; ; n++) {
          long live = tv_alloc_live();
          TransactionBag *bag = ref::make_ft_bag(d, small_pen());
          failmode::arm(fm, n);
          Outcome o = mine(bag, j);
          bool failed = tv_alloc_failed();
          tv_alloc_failat(0);
          ASSERT_EQ(tv_alloc_live(), live) << "leak at " << failmode::at(fm, n) << ": " << j.str();
          std::string what = "after failing " + failmode::at(fm, n);
          if (o.rc == 0 && !o.nofreq)
            ASSERT_TRUE(run.limit < 0 ? agrees(d, j, what) : agrees_ft(d, j, small_pen(), what));
          else
            ASSERT_TRUE(failed) << j.str();
          if (!failed) break;
        }
    }
}

/* the number of sets of a real data set, counted by the reporter */
inline void count_real(Kind kind, const char *file, double supp, int target, int variant,
                       int mode, uint64_t count)
{
  std::string path = datafile::datadir() + "/" + file;
  TransactionBag *bag = datafile::read_bag(path);
  if (!bag) GTEST_SKIP() << path << " not found";
  Job j = job(kind, target, supp);
  j.variant = variant; j.mode = mode; j.count_only = true;
  Outcome o = mine(bag, j);
  ASSERT_EQ(o.rc, 0);
  EXPECT_EQ(o.count, count) << j.str() << " " << file;
}

}  // namespace samrelim

#endif
