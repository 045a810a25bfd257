/* minerutil.cpp: support conversion, target reduction and the rule path
   shared by the depth-first miners. */
#include "mining/minerutil.h"

#include <climits>
#include <cmath>

namespace tarvo::mining {

namespace {

// Turns the caller's supports and confidences into absolute integer thresholds and runs the rule
// path through an item set tree. The factors LOWER and UPPER undo rounding noise before ceil or
// floor, and saturate keeps the result in the int range. tree_mine creates the tree, lets the
// miner fill it, then filters and reports.
constexpr double LOWER = 1.0 - 0x1p-52;  /* pulls products just below */
constexpr double UPPER = 1.0 + 0x1p-52;  /* lifts products just above */
constexpr double EXACT = 0x1p52;         /* from here doubles are integers */
constexpr int LOGRATIO = 26;             /* the reporter's own measure */

int saturate(double x)
{
  if (x >= (double)INT_MAX) return INT_MAX;
  if (x <= (double)INT_MIN) return INT_MIN;
  return (int)x;
}

}  // namespace

int ceil_int (double x) { return saturate((std::fabs(x) < EXACT) ? std::ceil(x)  : x); }
int floor_int(double x) { return saturate((std::fabs(x) < EXACT) ? std::floor(x) : x); }

int abs_min(double s, int wgt)
{
  // A percentage product may land just above an integer: 7 percent of 100 computes as
  // 7.000000000000001, which ceil alone would turn into 8; LOWER pulls it below 7, so the result
  // is 7.
  int r = ceil_int((s < 0) ? -s : (wgt * (s / 100)) * LOWER);
  return (r > 0) ? r : 1;
}

int abs_max(double s, int wgt)
{ return floor_int((s < 0) ? -s : (wgt * (s / 100)) * UPPER); }

int body_supp(int supp, double conf)
{
  int s = ceil_int(supp * conf * LOWER);
  return (s > 0) ? s : 1;
}

int one_target(int target)
{
  if (target & TARGET_RULES)      return TARGET_RULES;
  if (target & TARGET_GENERATORS) return TARGET_GENERATORS;
  if (target & TARGET_MAXIMAL)    return TARGET_MAXIMAL;
  if (target & TARGET_CLOSED)     return TARGET_CLOSED;
  return TARGET_FREQUENT;
}

int tree_mine(const TreeRun &r, ItemSetTree **slot)
{
  // Without a measure (m is 0) prune becomes INT_MIN, which switches off the filter below and the
  // IST_EVAL bit.
  int m = r.eval & 0x7fffffff, prune = (m == 0) ? INT_MIN : r.prune;
  ItemSetTree *ist = ist_create(tbg_base(r.bag), IST_REVERSE, r.supp, r.body, r.conf);
  if (!ist) return -1;
  *slot = ist;
  int zmax = r.zmax;
  // With zmax 3 the tree also takes sets of size 4, since only a superset can show that a set of
  // size 3 is not closed or maximal. INT_MAX is left alone because adding 1 would overflow.
  if ((r.target & (TARGET_CLOSED | TARGET_MAXIMAL)) && (zmax < INT_MAX))
    zmax += 1;                          /* judge sets of size zmax */
  if (zmax > tbg_max(r.bag)) zmax = tbg_max(r.bag);
  ist_setsize(ist, r.zmin, zmax);
  int res = (r.fill(r.miner) != 0) ? -1 : 0;
  if (res >= 0) {
    if ((prune > INT_MIN) && (prune <= 0)) ist_filter(ist, prune);
    if (r.target & (TARGET_CLOSED | TARGET_MAXIMAL | TARGET_GENERATORS))
      ist_clomax(ist, r.target | ((prune > INT_MIN) ? IST_EVAL : 0));
    if (m != LOGRATIO) ist_seteval(ist, r.eval, r.agg, prune, r.thresh);
    ist_init(ist, r.order);
    res = ist_report(ist, r.report, r.target);
  }
  ist_delete(ist);
  *slot = nullptr;
  return (res < 0) ? -1 : 0;
}

}  // namespace tarvo::mining
