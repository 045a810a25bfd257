/* support.h: the conversion of minimum and maximum supports given as
   percentages (>= 0) or negated absolute values into absolute supports,
   for the miners that share it (internal, C++ only). */
#ifndef TARVO_MINING_SUPPORT_H
#define TARVO_MINING_SUPPORT_H

#include <climits>
#include <cmath>

#include "report/report.h"

namespace tarvo::support {

constexpr double LOWER = 1.0 - 0x1p-52;  /* pulls products just below */
constexpr double UPPER = 1.0 + 0x1p-52;  /* lifts products just above */
constexpr double EXACT = 0x1p52;         /* from here doubles are integers */

inline int saturate(double x)
{
  if (x >= (double)INT_MAX) return INT_MAX;
  if (x <= (double)INT_MIN) return INT_MIN;
  return (int)x;
}

/* absolute minimum support; a result of 0 or less would admit sets that
   occur in no transaction, so 1 is the smallest */
inline int abs_min(double s, int total)
{
  double x = (s < 0) ? -s : (total * (s / 100)) * LOWER;
  int r = saturate((std::fabs(x) < EXACT) ? std::ceil(x) : x);
  return (r > 0) ? r : 1;
}

/* absolute maximum support, same convention */
inline int abs_max(double s, int total)
{
  double x = (s < 0) ? -s : (total * (s / 100)) * UPPER;
  return saturate((std::fabs(x) < EXACT) ? std::floor(x) : x);
}

/* Configures the reporter for a miner that filters closed and maximal
   sets in its own tree (no filter in the reporter): supports, sizes, the log ratio evaluation (measure 26), pre-formatted
   integers (prefmt: up to the largest item frequency) and the target with
   direction -1.  0, or -1 when memory runs out. */
inline int setup_reporter(ItemSetReporter *rep, TransactionBag *bag,
                          int target, int supp, double smax,
                          int zmin, int zmax, int eval, double thresh,
                          bool prefmt)
{
  isr_setsupp(rep, supp, abs_max(smax, tbg_wgt(bag)));
  isr_setsize(rep, zmin, zmax);
  if (eval == 26) isr_seteval(rep, isr_logrto, nullptr, +1, thresh);
  int max = prefmt ? ib_maxfrq(tbg_base(bag)) : -1;
  if (isr_prefmt(rep, supp, max) != 0) return -1;
  return isr_settarg(rep, target, REPORT_NO_FILTER, -1) ? -1 : 0;
}

}  // namespace tarvo::support

#endif
