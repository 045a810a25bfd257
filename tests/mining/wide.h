/* wide.h: the test harness shared by the Carpenter and IsTa tests: one
   mining run through the whole life cycle, the expected sets from the
   reference, random data sets (also wide ones: few transactions, many
   items) and random mode words.  Test code only. */
#ifndef TARVO_TESTS_WIDE_H
#define TARVO_TESTS_WIDE_H

#include <climits>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mining/carpenter.h"
#include "mining/harness.h"
#include "mining/ista.h"
#include "reference/adapter.h"
#include "reference/reference.h"
#include "util/alloc.h"

namespace wide {

using ref::DataSet;
using ref::ISet;

enum Miner { CARPENTER, ISTA };

struct Job {
  Miner miner = CARPENTER;
  ref::Params p;
  int variant = 0;
  int mode = 0;
  bool logratio = false;
  double thresh = 0;                    /* percent */
  bool count_only = false;

  std::string str() const {
    std::ostringstream s;
    s << (miner == CARPENTER ? "carpenter" : "ista") << " " << p.str()
      << " variant " << variant << " mode 0x" << std::hex << mode << std::dec;
    if (logratio) s << " logratio " << thresh;
    return s.str();
  }
};

struct Outcome {
  int rc = 0;                           /* first negative code, or 0 */
  bool nofreq = false;                  /* the data function found no item */
  uint64_t count = 0;                   /* sets reported */
  ref::Collector got;
};

/* the life cycle of a miner as the entries run it; the bag is consumed */
inline Outcome mine(TransactionBag *bag, const Job &j)
{
  Outcome o;
  if (!bag) { o.rc = -1; return o; }
  int eval = j.logratio ? 26 : 0;
  CarpenterMiner *c = nullptr;
  IstaMiner *m = nullptr;
  if (j.miner == CARPENTER)
    c = carp_create(j.p.target, j.p.zmin, j.p.zmax, eval, j.variant, j.mode,
                    j.p.supp, j.p.smax, j.thresh);
  else
    m = ista_create(j.p.target, j.p.zmin, j.p.zmax, eval, j.variant, j.mode,
                    j.p.supp, j.p.smax, j.thresh);
  if (!c && !m) { tbg_delete(bag, 1); o.rc = -1; return o; }
  o.rc = c ? carp_data(c, bag, 2) : ista_data(m, bag, 2);
  ItemSetReporter *rep = nullptr;
  if (o.rc == -15) { o.nofreq = true; o.rc = 0; }
  else {
    if (o.rc == 0) { rep = isr_createx(tbg_base(bag), 0); if (!rep) o.rc = -1; }
    if (o.rc == 0) o.rc = c ? carp_report(c, rep) : ista_report(m, rep);
    if (o.rc == 0) o.rc = harness::set_border(rep, j.p.border);
    if (o.rc == 0 && !j.count_only) o.got.attach(rep);
    if (o.rc == 0) o.rc = isr_setup(rep);
    if (o.rc == 0) o.rc = c ? carp_mine(c) : ista_mine(m);
    if (rep) o.count = isr_repcnt(rep);
    if (rep && (c ? c->report : m->report) != rep) isr_delete(rep, 0);
  }
  if (c) carp_delete(c, 1); else ista_delete(m, 1);
  return o;
}

inline Outcome mine(const DataSet &d, const Job &j) { return mine(ref::make_bag(d), j); }

/* the target the miners map a target code to */
inline int mined_target(int target)
{ return (target & ref::MAXIMAL) ? ref::MAXIMAL : ref::CLOSED; }

inline std::vector<ISet> expected(const DataSet &d, const Job &j)
{
  ref::Params p = j.p;
  p.target = mined_target(p.target);
  if (j.logratio) { p.eval_logrto = true; p.thresh = j.thresh / 100; }
  return ref::mine(d, p);
}

/* a set whose log ratio lies this close to the threshold may fall either
   way (the reporter sums the logarithms in another order) */
inline bool near_threshold(const DataSet &d, const Job &j)
{
  if (!j.logratio) return false;
  ref::Params all = j.p;
  all.target = ref::FREQUENT; all.zmin = 0; all.zmax = INT_MAX; all.border.clear();
  for (const ISet &s : ref::mine(d, all))
    if (std::fabs(ref::log_ratio(d, s.items, s.supp) - j.thresh / 100) < 1e-9) return true;
  return false;
}

inline ::testing::AssertionResult agrees(const DataSet &d, const Job &j,
                                         const std::string &ctx,
                                         const std::vector<ISet> *want = nullptr)
{
  Outcome o = mine(d, j);
  std::string c = ctx + " " + j.str();
  if (o.rc != 0) return ::testing::AssertionFailure() << c << ": code " << o.rc;
  std::vector<ISet> w = want ? *want : expected(d, j);
  if (o.nofreq)                         /* no result at all, not even {} */
    std::erase_if(w, [](const ISet &s) { return s.items.empty(); });
  return ref::same_sets(o.got.sets, w, c);
}

inline DataSet fixture(std::vector<std::vector<int>> tracts, std::vector<int> wgts = {})
{
  DataSet d;
  d.tracts = std::move(tracts);
  d.wgts = wgts.empty() ? std::vector<int>(d.tracts.size(), 1) : std::move(wgts);
  return d;
}

inline Job job(Miner miner, int target, double supp, int zmin = 1, int zmax = INT_MAX)
{
  Job j;
  j.miner = miner;
  j.p.target = target; j.p.supp = supp; j.p.zmin = zmin; j.p.zmax = zmax;
  return j;
}

/* a small weighted data set with an empty transaction, for the abort and
   allocation tests */
inline DataSet small_data()
{
  return fixture({{1, 2, 3}, {1, 2}, {2, 3, 4}, {1, 3, 4}, {4}, {1, 2, 3, 4}, {}, {2, 4}},
                 {2, 1, 1, 3, 1, 1, 2, 1});
}

/* Fails allocation 1, 2, 3, ... of a run until it succeeds: every run
   returns -1 or (where the memory could be done without) the right sets,
   and leaves nothing allocated. */
inline void sweep_allocations(const DataSet &d, const Job &j)
{
  for (long n = 1; ; n++) {
    long live = tv_alloc_live();
    TransactionBag *bag = ref::make_bag(d);
    tv_alloc_failat(n);
    Outcome o = mine(bag, j);
    bool failed = tv_alloc_failed();
    tv_alloc_failat(0);
    ASSERT_EQ(tv_alloc_live(), live) << "leak at allocation " << n << ": " << j.str();
    if (o.rc == 0) ASSERT_TRUE(agrees(d, j, "after failing allocation " + std::to_string(n)));
    else           ASSERT_TRUE(failed) << j.str();
    if (!failed) break;
  }
}

/* Wide data: 5 to 20 transactions over 12 to 20 items, dense. */
inline DataSet wide_data(uint64_t seed, ref::Rng &rng)
{
  ref::GenParams gp = ref::random_shape(rng, 20, 20);
  gp.nitems  = rng.range(12, 20);
  gp.ntracts = rng.range(5, 20);
  return ref::random_data(seed, gp);
}

/* Seeds scaled down under the sanitizers, which run the code many times
   slower. */
#ifdef __SANITIZE_ADDRESS__
constexpr int SCALE = 4;
#else
constexpr int SCALE = 1;
#endif

/* Agreement on seeded random data sets (wide ones with `wide`): every
   variant of the list, targets of every code the entries accept and the
   codes they map (generators, 3), mode words from modes(rng), sometimes
   the log ratio evaluation. */
template <class Modes>
void sweep(Miner miner, uint64_t first, int count, bool wide_sets,
           const std::vector<int> &variants, Modes modes)
{
  for (uint64_t seed = first; seed < first + (uint64_t)(count / SCALE); seed++) {
    ref::Rng rng(seed);
    DataSet d;
    if (wide_sets) d = wide_data(seed, rng);
    else           d = ref::random_data(seed, ref::random_shape(rng, 9, 14));
    for (int target : { 0, 1, 2, 3, 4 }) {
      Job j;
      j.miner = miner;
      j.p = ref::random_params(rng, d, target);
      if (rng.chance(0.15)) { j.logratio = true; j.thresh = rng.chance(0.5) ? 10 : 50; }
      if (near_threshold(d, j)) j.logratio = false;
      std::vector<ISet> want = expected(d, j);
      for (int variant : variants) {
        j.variant = variant;
        j.mode = modes(rng);
        ASSERT_TRUE(agrees(d, j, ref::context(seed, d, j.p), &want));
      }
    }
  }
}

}  // namespace wide

#endif
