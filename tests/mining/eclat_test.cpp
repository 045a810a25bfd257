/* Eclat: agreement with the reference miner on random data for every
   variant (and the automatic choice), target and mode, the normalisation
   of the parameters, fixtures of faults, real data counts, abort and
   allocation failures. */
#include "mining/eclat/eclat.h"

#include <cmath>
#include <climits>
#include <sstream>

#include <gtest/gtest.h>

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

struct Job {
  ref::Params p;
  int variant = ECL_BASIC;
  int mode = 0;
  int eval = 0, agg = 0, prune = INT_MIN;
  double thresh = 0;
  int prep = 0;
  bool count_only = false;
  std::string str() const {
    std::ostringstream s;
    s << p.str() << " variant " << variant << " mode 0x" << std::hex << mode << std::dec
      << " eval " << eval << " agg " << agg << " prune " << prune << " thresh " << thresh;
    return s.str();
  }
};

struct Outcome {
  int rc = 0;
  bool nofreq = false;
  uint64_t count = 0;
  ref::Collector got;
};

Outcome mine(TransactionBag *bag, const Job &r)
{
  Outcome o;
  if (!bag) { o.rc = -1; return o; }
  int mode = r.mode | (r.p.rule_supp_both ? ECL_ORIGSUPP : 0);
  EclatMiner *ecl = eclat_create(r.p.target, r.p.supp, r.p.smax, r.p.conf, r.p.zmin,
                                 r.p.zmax, r.eval, r.agg, r.thresh, r.variant, mode);
  if (!ecl) { tbg_delete(bag, 1); o.rc = -1; return o; }
  o.rc = eclat_data(ecl, bag, r.prep, 2);
  if (o.rc == -15) { o.nofreq = true; o.rc = 0; eclat_delete(ecl, 1); return o; }
  ItemSetReporter *rep = nullptr;
  if (o.rc == 0) { rep = isr_createx(tbg_base(bag), 0); if (!rep) o.rc = -1; }
  if (o.rc == 0) o.rc = eclat_report(ecl, rep);
  if (o.rc == 0 && (r.p.target & ref::RULES) == 0) o.rc = harness::set_border(rep, r.p.border);
  if (o.rc == 0 && !r.count_only) o.got.attach(rep);
  if (o.rc == 0) o.rc = isr_setup(rep);
  if (o.rc == 0) o.rc = eclat_mine(ecl, r.prune, 0);
  if (rep) o.count = isr_repcnt(rep);
  if (rep && eclat_reporter(ecl) != rep) isr_delete(rep, 0);
  eclat_delete(ecl, 1);
  return o;
}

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

}  // namespace
