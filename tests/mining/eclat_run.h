/* One Eclat run as the Eclat tests make it: the settings (`EclJob`), the
   run through the native interface (`ecl_run`) and its outcome (the sets or
   rules collected, or only the count).  Shared by the one-threaded and the
   parallel Eclat tests. */
#ifndef TARVO_TESTS_ECLAT_RUN_H
#define TARVO_TESTS_ECLAT_RUN_H

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

#include "mining/eclat/eclat.h"
#include "mining/harness.h"
#include "reference/adapter.h"
#include "reference/reference.h"

namespace ecltest {

struct EclJob {
  ref::Params p;
  int variant = ECL_BASIC;
  int mode = 0;
  int eval = 0, agg = 0, prune = INT_MIN;
  double thresh = 0;
  int prep = 0;
  int threads = 1;
  bool count_only = false;
  std::string str() const {
    std::ostringstream s;
    s << p.str() << " variant " << variant << " mode 0x" << std::hex << mode << std::dec
      << " eval " << eval << " agg " << agg << " prune " << prune << " thresh " << thresh
      << " threads " << threads << (count_only ? " count only" : "");
    return s.str();
  }
};

struct Outcome {
  int rc = 0;
  bool nofreq = false;
  uint64_t count = 0;
  ref::Collector got;
};

/* Mines the bag (taken over; null: out of memory) with the job's settings. */
inline Outcome ecl_run(TransactionBag *bag, const EclJob &r)
{
  Outcome o;
  if (!bag) { o.rc = -1; return o; }
  int mode = r.mode | (r.p.rule_supp_both ? ECL_ORIGSUPP : 0);
  EclatMiner *ecl = eclat_create(r.p.target, r.p.supp, r.p.smax, r.p.conf, r.p.zmin,
                                 r.p.zmax, r.eval, r.agg, r.thresh, r.variant, mode);
  if (!ecl) { tbg_delete(bag, 1); o.rc = -1; return o; }
  ecl_setthreads(ecl, r.threads);
  o.rc = eclat_data(ecl, bag, r.prep, 2);
  if (o.rc == TV_NOFREQ) { o.nofreq = true; o.rc = 0; eclat_delete(ecl, 1); return o; }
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

}  // namespace ecltest

#endif
